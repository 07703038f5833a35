#include "account/relayed/match_document.hpp"

#include "account/relayed/members.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::account {
namespace {

/// Keeps the low 32 bits of a count that is too large.
std::optional<std::uint32_t> low_count_of(const json::Value& value) {
    const std::optional<std::uint64_t> count = value.as_u64();
    return count ? std::optional(static_cast<std::uint32_t>(*count)) : std::nullopt;
}

/// The service writes "red" in one place and "Red" in another.
std::optional<std::string> normalize_team_name(const json::Value& value) {
    const std::optional<std::string> name = text_of(value);
    return name ? std::optional(ascii_upper(name->substr(0, 1)) + ascii_lower(name->substr(1)))
                : std::nullopt;
}

std::vector<records::PlayerData> parse_api_players(const json::Value& list) {
    std::vector<records::PlayerData> players;
    for (const json::Value& player : list.items()) {
        const auto stat = [&](std::string_view name) { return count_of(player["stats"][name]).value_or(0); };
        players.push_back({
            .puuid = text_of(player["puuid"]).value_or(""),
            .team = normalize_team_name(player["team"]),
            .agent = text_of(player["character"]),
            .name = text_of(player["name"]),
            .tag = text_of(player["tag"]),
            .rank_tier = low_count_of(player["currenttier"]),
            .score = stat("score"),
            .kills = stat("kills"),
            .deaths = stat("deaths"),
            .assists = stat("assists"),
            .headshots = stat("headshots"),
            .bodyshots = stat("bodyshots"),
            .legshots = stat("legshots"),
            .damage_made = count_of(player["damage_made"]),
            .damage_received = count_of(player["damage_received"]),
            .party_id = text_of(player["party_id"]),
        });
    }
    return players;
}

std::vector<records::TeamData> parse_api_teams(const json::Value& by_name) {
    std::vector<records::TeamData> teams;
    if (!by_name.as_object())
        return teams;
    for (const auto& [name, team] : *by_name.as_object())
        if (team.as_object())
            teams.push_back({normalize_team_name(name).value_or(""), team["has_won"].as_bool(),
                             low_count_of(team["rounds_won"]), low_count_of(team["rounds_lost"])});
    return teams;
}

std::optional<double> kill_distance_m(const json::Value& kill) {
    constexpr double units_per_metre = 100;
    const std::optional<std::string_view> killer = kill["killer_puuid"].as_text();
    const std::span<const json::Value> places = kill["player_locations_on_kill"].items();
    const auto place = std::ranges::find(
        places, killer, [](const json::Value& entry) { return entry["player_puuid"].as_text(); });
    if (!killer || place == places.end())
        return std::nullopt;

    const auto difference = [&](std::string_view axis) {
        const std::optional<double> from = (*place)["location"][axis].as_double();
        const std::optional<double> to = kill["victim_death_location"][axis].as_double();
        return from && to ? std::optional(*from - *to) : std::nullopt;
    };
    const std::optional<double> x = difference("x");
    const std::optional<double> y = difference("y");
    return x && y ? std::optional(std::hypot(*x, *y) / units_per_metre) : std::nullopt;
}

std::vector<records::KillData> parse_api_kills(const json::Value& list) {
    std::vector<records::KillData> kills;
    for (const json::Value& kill : list.items()) {
        std::vector<std::string> assistants;
        for (const json::Value& assistant : kill["assistants"].items())
            if (std::optional<std::string> puuid = text_of(assistant["assistant_puuid"]))
                assistants.push_back(std::move(*puuid));
        kills.push_back({
            .round = low_count_of(kill["round"]).value_or(0),
            .time_in_match_ms = kill["kill_time_in_match"].as_i64().value_or(0),
            .time_in_round_ms = kill["kill_time_in_round"].as_i64().value_or(0),
            .killer = text_of(kill["killer_puuid"]),
            .victim = text_of(kill["victim_puuid"]),
            .assistants = std::move(assistants),
            .weapon = text_of(kill["damage_weapon_name"]),
            .details = records::KillDetails{normalize_team_name(kill["killer_team"]),
                                            kill["headshot"].as_bool().value_or(false), kill_distance_m(kill),
                                            kills.size()},
        });
    }
    std::ranges::stable_sort(kills, {}, &records::KillData::time_in_match_ms);
    return kills;
}

std::vector<records::RoundData> parse_api_rounds(const json::Value& list) {
    std::vector<records::RoundData> rounds;
    for (const json::Value& round : list.items()) {
        records::RoundData& parsed = rounds.emplace_back();
        parsed.winning_team = normalize_team_name(round["winning_team"]);
        parsed.planted_by_team = normalize_team_name(round["plant_events"]["planted_by"]["team"]);
        parsed.end_type = text_of(round["end_type"]);
        for (const json::Value& player : round["player_stats"].items())
            if (const std::optional<std::string> puuid = text_of(player["player_puuid"]))
                parsed.player_details.push_back({*puuid, count_of(player["damage"]),
                                                 text_of(player["economy"]["weapon"]["name"]),
                                                 count_of(player["economy"]["loadout_value"])});
    }
    return rounds;
}

} // namespace

std::optional<records::MatchData> parse_api_match(const json::Value& document) {
    const json::Value& metadata = document["metadata"];
    const std::optional<std::string> match_id = text_of(metadata["matchid"]);
    if (!match_id)
        return std::nullopt;

    const std::optional<std::string> mode_id = text_of(metadata["mode_id"]);
    const std::optional<std::string> queue = text_of(metadata["queue"]);
    records::MatchData match{
        .match_id = *match_id,
        .map = text_of(metadata["map"]),
        .mode = text_of(metadata["mode"]),
        .queue = mode_id ? mode_id : queue,
        .season_id = text_of(metadata["season_id"]),
        .game_start = metadata["game_start"].as_i64(),
        .game_length_sec = metadata["game_length"].as_double(),
        .rounds_played = low_count_of(metadata["rounds_played"]).value_or(0),
        .players = parse_api_players(document["players"]["all_players"]),
        .teams = parse_api_teams(document["teams"]),
        .kills = parse_api_kills(document["kills"]),
        .rounds = parse_api_rounds(document["rounds"]),
        .details = records::MatchDetails{.mode_queue = queue},
    };
    for (const records::PlayerData& player : match.players)
        if (!player.puuid.empty())
            match.details->damage[player.puuid] = {player.damage_made, player.damage_received};
    return match;
}

} // namespace quorvine::account
