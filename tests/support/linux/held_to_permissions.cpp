/*
 * Takes from the process the capabilities that let root ignore file permissions, and gives them
 * back on destruction.
 */
#include "support/linux/held_to_permissions.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvine::test {

HeldToPermissions::HeldToPermissions() {
    if (::syscall(SYS_capget, &header_, saved_) != 0)
        throw std::runtime_error("no capabilities");
    __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
    // Only the effective set is reduced; the permitted set keeps the three capabilities, without
    // which the destructor could not raise them again.
    held[0].effective &= ~(1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH | 1U << CAP_FOWNER);
    if (::syscall(SYS_capset, &header_, held) != 0)
        throw std::runtime_error("the capabilities cannot be changed");
}

HeldToPermissions::~HeldToPermissions() {
    ::syscall(SYS_capset, &header_, saved_);
}

} // namespace quorvine::test
