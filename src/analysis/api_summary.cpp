/*
 * Builds a JSON object from one player's part in a match: display names, the team's result, plain
 * counts and derived rates. The player and the team are looked up once and handed to small
 * helpers. The set of keys is fixed, and a figure without a usable base becomes null.
 */
#include "analysis/api_summary.hpp"

#include "base/numbers.hpp"
#include "base/tally.hpp"
#include "base/text.hpp"
#include "game/names.hpp"

namespace quorvine::analysis {

using game::lookup_display_name;
using game::NameCategory;
using records::MatchData;
using records::PlayerData;

namespace {

// Team names are compared without regard to case. A player without a team, or with one the match
// doesn't list, gets an empty TeamData, which leaves the score null.
records::TeamData team_of(const MatchData& match, const PlayerData& player) {
    for (const records::TeamData& team : match.teams)
        if (player.team && eq_ignore_ascii_case(team.team, *player.team))
            return team;
    return {};
}

json::Value team_score(const records::TeamData& team) {
    if (!team.rounds_won || !team.rounds_lost)
        return nullptr;
    return json::Array{*team.rounds_won, *team.rounds_lost};
}

json::Value per_round(const MatchData& match, std::optional<std::uint32_t> total) {
    // The lower bound also rules out a division by zero. The mode is matched by substring, so
    // "Team Deathmatch" is excluded as well.
    if (match.rounds_played < 2 || contains(match.mode.value_or(""), "Deathmatch"))
        return nullptr;
    // A score of 5000 in 20 rounds gives 250. A missing total counts as 0.
    return round_half_even(static_cast<double>(total.value_or(0)) / match.rounds_played);
}

// The share of hits to the head among all hits: 5 head, 12 body and 3 leg give 5 / 20 = 0.25.
// Without a hit the rate is null, not 0.
json::Value headshot_rate(const PlayerData& player) {
    const double head = player.headshots.value_or(0);
    const double shots = head + player.bodyshots.value_or(0) + player.legshots.value_or(0);
    return shots > 0 ? json::Value(round_to_decimals(head / shots, 3)) : nullptr;
}

// Counts under the display name, so weapon ids that share a name are added together. Kills without
// a weapon are left out, and the sum can therefore be lower than the player's kills.
json::Array kills_by_weapon(const MatchData& match, std::string_view puuid) {
    Tally<std::string> kills;
    for (const records::KillData& kill : match.kills)
        if (kill.killer == puuid && kill.weapon && !kill.weapon->empty())
            kills.add(lookup_display_name(NameCategory::Weapons, kill.weapon));
    json::Array weapons;
    for (const auto& [name, count] : kills.ranking())
        weapons.emplace_back(json::Object{{"name", name}, {"kills", count}});
    return weapons;
}

} // namespace

json::Value build_api_summary(const MatchData& match, std::string_view puuid) {
    // A player who isn't found is replaced by an empty PlayerData, so the helpers below need no
    // null check.
    const PlayerData* found = records::find_player(match, puuid);
    const PlayerData player = found ? *found : PlayerData{};
    const records::TeamData team = team_of(match, player);
    return json::Object{
        {"agent", lookup_display_name(NameCategory::Agents, player.agent)},
        {"map", lookup_display_name(NameCategory::Maps, match.map)},
        {"mode", match.mode},
        {"won", team.has_won},
        {"score", team_score(team)},
        {"kills", player.kills},
        {"deaths", player.deaths},
        {"assists", player.assists},
        {"headshot_rate", headshot_rate(player)},
        {"shots", json::Object{{"head", player.headshots.value_or(0)},
                               {"body", player.bodyshots.value_or(0)},
                               {"leg", player.legshots.value_or(0)}}},
        {"acs", per_round(match, player.score)},
        {"adr", per_round(match, player.damage_made)},
        {"weapons", kills_by_weapon(match, puuid)},
    };
}

} // namespace quorvine::analysis
