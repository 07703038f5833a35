#pragma once

#include "dashboard/match_detail.hpp"
#include "dashboard/match_facts.hpp"

namespace quorvine::dashboard {

/// One row for each list of `kills_by_round`, whose kills are in time order.
std::vector<RoundRow> round_rows(const records::MatchData& match, const records::PlayerData& me,
                                 const std::vector<Kills>& kills_by_round);

/// Nothing when the sides are not known.
std::optional<SideTallies> side_tallies(const std::vector<RoundRow>& rows);
std::vector<Clutch> clutches_of(const std::vector<RoundRow>& rows);
std::optional<std::int64_t> mean_loadout(const std::vector<RoundRow>& rows);

} // namespace quorvine::dashboard
