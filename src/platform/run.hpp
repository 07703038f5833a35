#pragma once

#include "base/cancel.hpp"
#include "platform/child.hpp"

namespace quorvine::platform {

struct RunOptions {
    /// Asked once per `poll_interval`.
    CancelCheck cancel = never_cancelled;
    std::chrono::milliseconds poll_interval{200};
    std::optional<std::chrono::milliseconds> time_limit;
    /// Takes standard output as it arrives, in place of `RunOutcome::output`.
    std::function<void(std::string_view)> on_output;
    /// How much of the beginning of each stream is kept.
    std::size_t kept_bytes = 1 << 20;
};

struct RunOutcome {
    enum class Ending { Exited, Cancelled, TimedOut };

    Ending ending = Ending::Exited;
    int exit_code = -1;
    std::string output;
    std::string errors;

    bool succeeded() const { return ending == Ending::Exited && exit_code == 0; }
    /// The first line of `errors` that is not blank, trimmed; empty when `errors` is not UTF-8.
    std::string_view first_error_line() const;
};

/// Runs a program to its end. Only a failure to start it is an error; it never outlives the call.
Result<RunOutcome> run_command(const Command& command, const RunOptions& options = {});

} // namespace quorvine::platform
