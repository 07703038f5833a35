#pragma once

#include "dashboard/match_entry.hpp"
#include "dashboard/match_side_data.hpp"

namespace quorvine::dashboard {

struct DetailEntry {
    MatchEntry entry;
    MatchSideData side_data;
};

/// The match as `me`, who must be one of its players, saw it.
DetailEntry build_match_detail(const records::MatchData& match, const records::PlayerData& me,
                               std::string full_date);

} // namespace quorvine::dashboard
