#pragma once

#include "account/verification/run.hpp"

namespace quorvine::account {

struct TransientFailure {
    std::optional<std::string> match_id;
    auth::MatchDataError error;
};

struct SearchResult {
    /// The entry's link, brought up to date.
    records::MatchLink link;
    std::optional<records::MatchData> match;

    // Without a match, these say why.
    std::optional<TransientFailure> failure;
    std::optional<std::string> not_participant_id;
    std::optional<std::string> not_found_id;
};

/// Looks for the one online match that fits the recording's time and map: first under the id that is
/// known for it, then among the recent matches of the user's Riot IDs.
Result<SearchResult, Stopped> search_match(const VerificationRun& run, const records::MatchRecord& record,
                                           const records::AttributionEntry& entry);

/// In Unix seconds.
std::optional<std::int64_t> recording_start_of(const records::MatchRecord& record);

} // namespace quorvine::account
