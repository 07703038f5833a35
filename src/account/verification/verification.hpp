#pragma once

#include "account/services.hpp"
#include "base/cancel.hpp"
#include "records/match_data.hpp"

// Ties recordings to the signed-in user: finds the online match that a recording shows, settles which
// of the user's Riot IDs played in it, and checks in the video that it shows that player's view.
namespace quorvine::account {

enum class VerifyOutcome {
    /// One recording was dealt with; another may be due.
    Handled,
    NothingDue,
    /// The caller asked to stop, the account changed, or the session has ended.
    Stopped,
};

/// Applies the mode filter to a recording whose match has just become known. True when it is kept.
using ModeFilterHook =
    std::function<bool(const std::string& recording_id, const records::MatchData&, const CancelCheck&)>;

/// Works on the first recording that is due. `now` is in Unix seconds; the hook may be empty. Fails
/// when a file cannot be saved.
Result<VerifyOutcome> verify_account_recordings(const CommunityServices& services, const CancelCheck& abort,
                                                std::int64_t now, const ModeFilterHook& mode_filter);

} // namespace quorvine::account
