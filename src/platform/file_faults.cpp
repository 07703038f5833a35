/*
 * Counts admitted operations down to the one that must fail, in state that the whole process
 * shares, so only one FileFaults may live at a time.
 */
#include "platform/file_faults.hpp"

#include <atomic>

namespace quorvine::platform {
namespace {

std::atomic<bool> armed;
std::atomic<bool> keeps_failing;
std::atomic<FileFaults::Target> target;
std::atomic<std::int64_t> countdown;

Result<void> count_down(std::string_view answer, ErrorKind kind) {
    const std::int64_t left = --countdown;
    // Starting from 3, the third call reaches 0 and fails; the fourth reaches -1 and fails only
    // when failing for good.
    if (left == 0 || (left < 0 && keeps_failing))
        return fail(std::string(answer), kind);
    return {};
}

} // namespace

FileFaults::FileFaults(std::int64_t failing_operation, Mode mode, Target aimed_at) {
    countdown = failing_operation;
    keeps_failing = mode == Mode::ForGood;
    target = aimed_at;
    // Set last, so that a thread that sees it also sees the new count and target.
    armed = true;
}

FileFaults::~FileFaults() {
    armed = false;
}

bool FileFaults::triggered() const {
    return countdown <= 0;
}

Result<void> admit_file_operation() {
    if (!armed || target != FileFaults::Target::AnyOperation)
        return {};
    return count_down("injected file fault", ErrorKind::Other);
}

Result<void> admit_flush() {
    if (!armed)
        return {};
    if (target == FileFaults::Target::UnsupportedFlushes)
        return count_down("injected flush refusal", ErrorKind::Unsupported);
    return count_down("injected flush fault", ErrorKind::Other);
}

} // namespace quorvine::platform
