#pragma once

#include "records/checks.hpp"
#include "records/kills.hpp"
#include "records/match_data.hpp"

#include <span>

namespace quorvine::analysis {

/// How many of a player's kills and deaths are looked for in the video.
inline constexpr std::size_t max_pov_targets = 8;

/// The player's kills and deaths in match time, sorted.
std::vector<records::Event> api_player_events(const records::MatchData& match, std::string_view puuid);

/// Whether the events seen in a video are this player's. An offset is video time minus match time.
records::PovCheck check_pov(const records::MatchData& match, std::string_view puuid,
                            std::span<const records::Event> detected, std::optional<double> prior_offset_sec);

} // namespace quorvine::analysis
