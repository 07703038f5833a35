#pragma once

#include "dashboard/match_detail.hpp"
#include "records/match_data.hpp"

namespace quorvine::dashboard {

/// The rounds worth watching again. Their scenes have no link into a recording yet.
MatchReview build_match_review(const records::MatchData& match, const records::PlayerData& me,
                               bool has_rounds);

} // namespace quorvine::dashboard
