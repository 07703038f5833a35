#pragma once

#include "account/verification/match_search.hpp"

// What the checks have found out, as the entry that is to be saved. Nothing here touches a file.
namespace quorvine::account {

struct VerifyDecision {
    enum class Kind {
        /// The recording will be looked at again.
        Waiting,
        /// It is not this user's, as far as can be told.
        Settled,
        Verified,
    };

    Kind kind = Kind::Waiting;
    records::AttributionEntry entry;
};

/// `entry` already has the link that the search gave.
VerifyDecision decide_without_match(const VerificationRun& run, records::AttributionEntry entry,
                                    const SearchResult& search);

/// Says for each Riot ID whether it played in the match, and leaves every point of view pending.
records::AttributionEntry with_participation(const VerificationRun& run, records::AttributionEntry entry,
                                             const records::MatchData& match);

/// Checks each participant's point of view against the events of the record.
VerifyDecision decide_point_of_view(records::AttributionEntry entry, const records::MatchData& match,
                                    const records::MatchRecord& record);

} // namespace quorvine::account
