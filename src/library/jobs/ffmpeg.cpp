/*
 * Builds FFmpeg command lines and runs them, turning the child's output into progress and its
 * ending into finished, cancelled or an error. `run_ffmpeg` gives the runner one callback for two
 * jobs: it asks for cancellation and, when the run goes on, reports the position that a
 * `ProgressReader` last saw.
 */
#include "library/jobs/ffmpeg.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"

namespace quorvine::library {
namespace {

/// Follows FFmpeg's "key=value" lines, which arrive in pieces of any size.
class ProgressReader {
public:
    void feed(std::string_view bytes) {
        unread_ += bytes;
        // Without a newline `rfind` gives `npos`, which wraps to 0, so the piece waits.
        // "out_time_us=15" stays unread until "00000" and a newline arrive, and then gives
        // 1500000, or 1.5 seconds.
        const std::size_t complete = unread_.rfind('\n') + 1;
        for (const std::string_view line : split_lines(std::string_view(unread_).substr(0, complete)))
            if (const std::optional<std::string_view> value = strip_prefix(line, "out_time_us="))
                written_us_ = parse_integer<std::uint64_t>(trim(*value)).value_or(written_us_);
        unread_.erase(0, complete);
    }

    double written_sec() const { return static_cast<double>(written_us_) / 1e6; }

private:
    std::string unread_;
    // Keeps its last value when a line's value is not a number.
    std::uint64_t written_us_ = 0;
};

} // namespace

bool ffmpeg_available(const Path& ffmpeg) {
    return platform::is_file(ffmpeg);
}

platform::Command ffmpeg_command(const Path& ffmpeg, const std::vector<std::string>& arguments) {
    // With `-nostdin` FFmpeg cannot ask about an output that already exists, hence `-y`.
    platform::Command command{
        .program = ffmpeg,
        .arguments = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-protocol_whitelist",
                      "file,pipe"},
    };
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return command;
}

Result<FfmpegEnding> run_ffmpeg(const platform::Command& command, const CancelCheck& cancel,
                                const FfmpegProgress& progress) {
    ProgressReader reader;
    const auto cancel_or_report = [&] {
        if (cancel())
            return true;
        // Capped because the output can run past its expected length: 10.2 of 10 seconds reports
        // 1.0.
        if (progress.report && progress.total_sec > 0)
            progress.report(std::min(1.0, reader.written_sec() / progress.total_sec));
        return false;
    };
    const platform::RunOptions options{.cancel = cancel_or_report,
                                       .on_output = [&](std::string_view bytes) { reader.feed(bytes); }};
    const platform::RunOutcome outcome =
        TRY(platform::run_command(command, options).context("FFmpeg を起動できません: "));

    if (outcome.ending == platform::RunOutcome::Ending::Cancelled)
        return FfmpegEnding::Cancelled;
    if (outcome.succeeded())
        return FfmpegEnding::Finished;
    const std::string_view reason = outcome.first_error_line();
    return fail(reason.empty() ? "FFmpeg が失敗しました"
                               : fmt::format("FFmpeg が失敗しました（{}）", reason));
}

} // namespace quorvine::library
