#pragma once

#include "base/date_time.hpp"
#include "core/recording_settings.hpp"
#include "library/removal/purge.hpp"
#include "records/match_data.hpp"

// What becomes of a recording that the mode filter holds. Each call takes the storage-management lock.
namespace quorvine::library {

enum class RecycleOutcome {
    Untouched,
    Kept,
    /// Stopped on the way, or waiting to try a failed move again.
    Deferred,
    /// Both files are in the Recycle Bin, and the library has forgotten the recording.
    Recycled,
};

struct DiscardRequest {
    std::string id;
    std::span<const core::MatchMode> wanted_modes;
    /// Of the recording's match; may be null.
    const records::MatchData* match_data = nullptr;
    /// Without this no file is moved, though the recording may still be kept or a finished move tidied up.
    bool may_move = false;
    MayContinue may_continue;
};

/// False when the recording was not pending, or `may_continue` said no.
Result<bool> keep_pending_recording(const Library& library, std::string_view id,
                                    const MayContinue& may_continue);

/// Decides on the recording and, when it is unwanted and not protected, moves it to the Recycle Bin.
/// The record notes each step, so the next call takes up whatever a failure or a crash left.
Result<RecycleOutcome> discard_recording(const Library& library, const DiscardRequest& request);

using MoveOperation = std::function<Result<void>(const Path& file)>;

/// `discard_recording` with another Recycle Bin and another clock.
Result<RecycleOutcome> recycle_discarded_recording(const Library& library, const DiscardRequest& request,
                                                   const MoveOperation& move, const DateTime& now);

} // namespace quorvine::library
