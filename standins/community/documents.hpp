#pragma once

#include "community/match.hpp"
#include "json/value.hpp"

#include <span>

// What the service tells about matches. `self` is the asking player's place in the match.
namespace quorvine::standin {

json::Value match_document(const Match& match);
json::Value stored_match_row(const Match& match, std::size_t self);
/// One row for each competitive match, ending at the player's tier in the newest. `matches` are the
/// player's own, newest first.
json::Value rank_history(std::span<const Match* const> matches, std::string_view puuid);

json::Value tactical_timeline(const Match& match, std::size_t self);
/// Nothing when the timeline has no such scene.
std::optional<json::Value> scene_plan(const Match& match, std::size_t self, std::string_view scene);
json::Value match_review(const Match& match, std::size_t self);
/// What the replay reader makes of the match's downloaded replay, with the players still named by puuid.
json::Value replay_timeline(const Match& match);

} // namespace quorvine::standin
