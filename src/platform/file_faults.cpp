#include "platform/file_faults.hpp"

#include <atomic>

namespace quorvine::platform {
namespace {

std::atomic<bool> armed;
std::atomic<bool> keeps_failing;
std::atomic<std::int64_t> countdown;

} // namespace

FileFaults::FileFaults(std::int64_t failing_operation, Mode mode) {
    countdown = failing_operation;
    keeps_failing = mode == Mode::ForGood;
    armed = true;
}

FileFaults::~FileFaults() {
    armed = false;
}

bool FileFaults::triggered() const {
    return countdown <= 0;
}

Result<void> admit_file_operation() {
    if (!armed)
        return {};
    const std::int64_t left = --countdown;
    if (left == 0 || (left < 0 && keeps_failing))
        return fail("injected file fault");
    return {};
}

} // namespace quorvine::platform
