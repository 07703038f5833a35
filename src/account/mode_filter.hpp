#pragma once

#include "account/account_context.hpp"
#include "library/filter/recycle.hpp"

// The library's mode filter, for the recordings on which the signed-in user may decide. Both calls hold
// the commit lock, so neither sees a sign-out or a verification half done.
namespace quorvine::account {

/// The user's recordings that could not be moved to the Recycle Bin.
struct AccountModeFilterSummary {
    /// Of the account scope; nothing when nobody is signed in.
    std::optional<std::uint64_t> generation;
    /// Of the moves that will be tried again: sorted, without repeats.
    std::vector<std::string> retry_errors;
    /// The recordings that were kept in the end.
    std::uint64_t retained_count = 0;
};

/// Reads every record of the library.
AccountModeFilterSummary collect_account_mode_filter(const AccountContext& context);

/// Keeps or recycles one recording that the filter holds. With a null `match_data`, the data of the
/// recording's verified match is used if there is any.
Result<library::RecycleOutcome> apply_account_mode_filter(const AccountContext& context,
                                                          const std::string& recording_id,
                                                          std::span<const core::MatchMode> wanted_modes,
                                                          const records::MatchData* match_data,
                                                          const library::MayContinue& may_continue);

} // namespace quorvine::account
