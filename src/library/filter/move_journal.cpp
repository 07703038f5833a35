/*
 * Stores the progress of a move in the match record's extra members and writes the whole record
 * back after each change. The next attempt reads the stage and the retry time from there, so both
 * outlive the process.
 */
#include "library/filter/move_journal.hpp"

#include "base/numbers.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"

namespace quorvine::library {
namespace {

namespace key = mode_filter_key;

constexpr std::chrono::minutes retry_delay{10};
constexpr std::uint64_t most_video_attempts = 3;

} // namespace

std::optional<MoveStage> MoveJournal::stage() const {
    const std::optional<std::uint64_t> number = json::member(record_.extra, key::move_stage).as_u64();
    return number ? std::optional(static_cast<MoveStage>(*number)) : std::nullopt;
}

// Without a stored time the comparison is false and the attempt may go ahead. After a failure at
// second 1000 the wait covers 1599 but not 1600.
bool MoveJournal::is_waiting_to_retry(const DateTime& now) const {
    return now.unix_seconds < json::member(record_.extra, key::retry_at).as_i64();
}

Result<void> MoveJournal::keep(const std::optional<std::string>& queue) {
    mark_mode_filter_kept(record_, queue);
    return write();
}

Result<void> MoveJournal::discard(std::string_view queue) {
    mark_mode_filter_discard(record_, queue);
    return write();
}

Result<void> MoveJournal::reach(MoveStage stage) {
    record_.extra[key::move_stage] = static_cast<std::uint64_t>(stage);
    return write();
}

Result<void> MoveJournal::note_failure(MoveStage stage, const Error& failure, const DateTime& now) {
    const std::uint64_t failures =
        saturating_add(json::member(record_.extra, key::move_failures).as_u64().value_or(0), 1);
    record_.extra[key::move_stage] = static_cast<std::uint64_t>(stage);
    record_.extra[key::move_failures] = failures;
    record_.extra[key::retry_at] = (now + retry_delay).unix_seconds;
    // Failures of either file add to one count, but only one that leaves the stage at `Marked`,
    // with the video still in place, can end in keeping. Past that stage the count ends nothing.
    if (stage == MoveStage::Marked && failures >= most_video_attempts)
        mark_mode_filter_kept(record_);
    record_.extra[key::last_error] = failure.message;
    return write();
}

Result<void> MoveJournal::write() const {
    return write_match_record(library_, id_, record_);
}

} // namespace quorvine::library
