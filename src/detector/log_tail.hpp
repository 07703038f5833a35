#pragma once

#include "detector/line_splitter.hpp"
#include "platform/file.hpp"

namespace quorvine::detector {

/// Names a log that has been followed and must not be read again.
struct LogResumePoint {
    platform::FileId file;
    std::uint64_t size = 0;
    std::optional<DateTime> started_at;
};

/// What the last poll found at the path. `Stale` is a log that is closed, older than this run of
/// the game, or the one of the resume point.
enum class LogTailState { NotStarted, Missing, Stale, Failed, Reading };

/// Follows whichever file stands at the log's path; the game begins a new one at every start.
class LogTail {
public:
    /// A log begun well before `not_before` is stale.
    LogTail(Path path, std::optional<LogResumePoint> resume, std::optional<DateTime> not_before);

    /// The first half of a poll. True when a new log has been adopted.
    bool look_at_path();
    /// The second half. True when nothing is left to read.
    bool read_new_log_lines(const LineSink& sink);

    LogTailState state() const { return state_; }
    std::uint64_t files_opened() const { return files_opened_; }
    std::optional<LogResumePoint> resume_point() const;

private:
    struct OpenLog {
        platform::File file;
        LogResumePoint as_adopted;
        std::uint64_t position = 0;
        LineSplitter lines;
        bool is_stale = false;
    };

    Result<LogTailState> examine_path();
    Result<bool> read_appended_lines(const LineSink& sink);
    bool was_followed(const LogResumePoint& log) const;
    bool is_too_old(const DateTime& began) const;

    Path path_;
    std::optional<LogResumePoint> resume_;
    std::optional<DateTime> not_before_;
    std::optional<OpenLog> open_log_;
    LogTailState state_ = LogTailState::NotStarted;
    std::uint64_t files_opened_ = 0;
};

} // namespace quorvine::detector
