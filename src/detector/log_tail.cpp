/*
 * Decides whether the file at a path is worth following and reads what is appended to it in
 * bounded steps. A poll calls look_at_path, which may replace open_log_, and then
 * read_new_log_lines, which advances its position. An adopted log is read on even when the path is
 * empty or names a stale file, until another is adopted or it is marked stale itself.
 */
#include "detector/log_tail.hpp"

#include "detector/log_ends.hpp"

namespace quorvine::detector {
namespace {

// Replaying a long log is spread over several polls, so that it never stalls the controller.
constexpr std::uint64_t most_bytes_per_poll = 8 << 20;
constexpr std::uint64_t bytes_per_read = 128 << 10;
// With not_before at 10:00:05, a log begun at 10:00:03 is still accepted.
constexpr std::chrono::seconds age_allowance{2};

} // namespace

LogTail::LogTail(Path path, std::optional<LogResumePoint> resume, std::optional<DateTime> not_before)
    : path_(std::move(path)), resume_(resume), not_before_(not_before) {}

bool LogTail::look_at_path() {
    const std::uint64_t opened_before = files_opened_;
    const Result<LogTailState> found = examine_path();
    state_ = found ? *found : found.error().is_not_found() ? LogTailState::Missing : LogTailState::Failed;
    return files_opened_ != opened_before;
}

bool LogTail::read_new_log_lines(const LineSink& sink) {
    // A log that has left the path is still read to its end.
    if (!open_log_ || open_log_->is_stale)
        return false;
    const Result<bool> at_end = read_appended_lines(sink);
    if (!at_end)
        state_ = LogTailState::Failed;
    return at_end.value_or(false);
}

std::optional<LogResumePoint> LogTail::resume_point() const {
    if (!open_log_)
        return std::nullopt;
    // The values from the adoption serve as a fallback. The start time is looked up again because
    // the log may have had no stamp yet when it was adopted.
    LogResumePoint point = open_log_->as_adopted;
    if (const Result<platform::FileInfo> info = open_log_->file.info())
        point.size = info->size;
    if (const std::optional<DateTime> started_at = log_started_at(open_log_->file))
        point.started_at = started_at;
    return point;
}

Result<LogTailState> LogTail::examine_path() {
    platform::File file = TRY(platform::File::open(path_));
    const platform::FileInfo info = TRY(file.info());
    const bool is_open_log = open_log_ && open_log_->as_adopted.file == info.id;
    // A file smaller than the position was cut or rewritten under the same id, so it is examined
    // like a new one.
    if (is_open_log && !open_log_->is_stale && info.size >= open_log_->position)
        return LogTailState::Reading;

    const LogResumePoint found{info.id, info.size, log_started_at(file)};
    const Result<bool> is_stale = was_followed(found) || is_too_old(found.started_at.value_or(info.modified))
                                      ? Result<bool>(true)
                                      : is_log_closed(file, info.size);
    if (is_stale.value_or(true)) {
        if (is_open_log)
            open_log_->is_stale = true;
        return is_stale ? LogTailState::Stale : LogTailState::Failed;
    }
    // The new OpenLog starts at position 0 with an empty splitter, so no unfinished line of the
    // former log runs into this one.
    open_log_ = OpenLog{std::move(file), found};
    ++files_opened_;
    return LogTailState::Reading;
}

Result<bool> LogTail::read_appended_lines(const LineSink& sink) {
    OpenLog& log = *open_log_;
    const std::uint64_t size = TRY(log.file.info()).size;
    // The size is taken once per poll. With 20 MiB unread and nothing appended, three polls are
    // needed, and only the third returns true.
    const std::uint64_t end = std::min(size, log.position + most_bytes_per_poll);
    std::string bytes;
    while (log.position < end) {
        bytes.resize(std::min(end - log.position, bytes_per_read));
        bytes.resize(TRY(log.file.read_at(log.position, bytes)));
        if (bytes.empty())
            break;
        log.position += bytes.size();
        log.lines.feed(bytes, sink);
    }
    return log.position == size;
}

// The id alone is not enough: the start times must agree too, or, for a log without one, the size
// must not have shrunk.
bool LogTail::was_followed(const LogResumePoint& log) const {
    if (!resume_ || resume_->file != log.file)
        return false;
    // A new file can get the id of a deleted one.
    return log.started_at ? log.started_at == resume_->started_at : log.size >= resume_->size;
}

bool LogTail::is_too_old(const DateTime& began) const {
    return not_before_ && began + age_allowance < *not_before_;
}

} // namespace quorvine::detector
