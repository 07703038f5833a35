#pragma once

#include "base/date_time.hpp"
#include "library/library.hpp"
#include "records/match_record.hpp"

namespace quorvine::library {

/// How far a discarded recording has come. The numbers are stored.
enum class MoveStage : std::uint64_t { Marked, MovingVideo, VideoMoved, MovingJson, JsonMoved };

/// A held recording's match record, as the journal of its move. Every change is written at once, and
/// counts once written even when its flush fails: the next attempt reads the files that remain beside the
/// stage (see `contradicts` in recycle.cpp), so a stage that a power cut takes back is made good, and a
/// journal that waited for a disk that never flushes would hold every discarded recording back for good.
class MoveJournal {
public:
    MoveJournal(const Library& library, std::string id, records::MatchRecord record)
        : library_(library), id_(std::move(id)), record_(std::move(record)) {}

    const records::MatchRecord& record() const { return record_; }
    std::optional<MoveStage> stage() const;
    bool is_waiting_to_retry(const DateTime& now) const;

    Result<void> keep(const std::optional<std::string>& queue);
    Result<void> discard(std::string_view queue);
    Result<void> reach(MoveStage stage);
    /// Sets the time of the next attempt or, when the video has failed to move too often, keeps the
    /// recording.
    Result<void> note_failure(MoveStage stage, const Error& failure, const DateTime& now);

private:
    Result<void> write() const;

    const Library& library_;
    std::string id_;
    records::MatchRecord record_;
};

} // namespace quorvine::library
