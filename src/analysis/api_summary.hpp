#pragma once

#include "records/match_data.hpp"
#include "json/value.hpp"

namespace quorvine::analysis {

/// What the dashboard shows of one player's match. An object even when the player was not in it.
json::Value build_api_summary(const records::MatchData& match, std::string_view puuid);

} // namespace quorvine::analysis
