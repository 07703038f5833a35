#include "platform/random.hpp"

#include "platform/linux/posix.hpp"

#include <sys/random.h>

namespace quorvine::platform {

Result<std::string> random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t filled = 0; filled < count;) {
        const ssize_t got = retry_interrupted([&] { return ::getrandom(&bytes[filled], count - filled, 0); });
        TRY(check_errno(got));
        filled += got;
    }
    return bytes;
}

} // namespace quorvine::platform
