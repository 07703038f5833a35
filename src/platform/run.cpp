#include "platform/run.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"

namespace quorvine::platform {

std::string_view RunOutcome::first_error_line() const {
    const std::string_view text = is_valid_utf8(errors) ? trim(errors) : "";
    return trim(text.substr(0, text.find('\n')));
}

Result<RunOutcome> run_command(const Command& command, const RunOptions& options) {
    Child child = TRY(Child::start(command, Child::Output::Capture));
    const auto started = std::chrono::steady_clock::now();

    RunOutcome outcome;
    const OutputSink sink = [&](Stream stream, std::string_view bytes) {
        if (stream == Stream::Output && options.on_output)
            return options.on_output(bytes);
        std::string& kept = stream == Stream::Output ? outcome.output : outcome.errors;
        kept += bytes.substr(0, options.kept_bytes - kept.size());
    };

    for (std::chrono::milliseconds wait{0};; wait = options.poll_interval) {
        if (const std::optional<int> exit_code = child.wait_for(wait, sink)) {
            outcome.exit_code = *exit_code;
            return outcome;
        }
        if (options.cancel()) {
            outcome.ending = RunOutcome::Ending::Cancelled;
            return outcome;
        }
        if (options.time_limit && std::chrono::steady_clock::now() - started >= *options.time_limit) {
            outcome.ending = RunOutcome::Ending::TimedOut;
            return outcome;
        }
    }
}

} // namespace quorvine::platform
