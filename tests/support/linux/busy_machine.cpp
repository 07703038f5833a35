/*
 * Starts endless shell loops in proportion to the number of cores, and keeps them in the object
 * that owns them.
 */
#include "support/linux/busy_machine.hpp"

#include <thread>

namespace quorvine::test {

BusyMachine::BusyMachine(int per_core) {
    // hardware_concurrency() may return 0 when the number is unknown, which counts as one core; 8
    // cores at 2 each give 16 loops.
    const int count = per_core * static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
    for (int n = 0; n < count; ++n)
        spinners_.push_back(std::make_unique<standin::BackgroundProgram>(
            platform::Command{.program = "sh", .arguments = {"-c", "while :; do :; done"}}));
}

} // namespace quorvine::test
