#pragma once

#include "account/services.hpp"
#include "records/match_data.hpp"
#include "records/rank_history.hpp"
#include "records/stored_match.hpp"

namespace quorvine::account {

/// The match-data requests of one game account. Each blocks, heeds the cooldown and tells the session
/// manager how it went. Rows that cannot be used are dropped.
class MatchDataRequester {
public:
    MatchDataRequester(const CommunityServices& services, std::string puuid)
        : community_(services.community), cooldown_(services.cooldown), puuid_(std::move(puuid)) {}

    MatchDataResult<std::vector<records::RankPoint>> request_rank_history() const;
    MatchDataResult<std::vector<records::StoredMatch>> request_stored_matches() const;
    MatchDataResult<std::vector<auth::HistoryEntry>> request_match_history() const;

    /// The match's data, which the service gives only to a user who played in it.
    MatchDataResult<records::MatchData> check_participation(std::string_view match_id) const;

private:
    MatchDataResult<std::uint32_t> registered_rid() const;

    template <class Reply, class Argument>
    MatchDataResult<Reply> call(auth::ApiResult<Reply> (auth::CommunityClient::*endpoint)(const Secret&,
                                                                                          Argument) const,
                                Argument argument) const;

    auth::CommunityManager& community_;
    MatchDataCooldown& cooldown_;
    std::string puuid_;
};

} // namespace quorvine::account
