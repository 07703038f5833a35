/*
 * Turns the data of one match into the entry that a single player sees, together with the side
 * data that highlights are later cut from. The kills are sorted by time once, and that list feeds
 * both the grouping by round and the player's own kills and deaths. The round list is built first
 * because the number of rounds steers the review, the scoreboard and the averages. The player's
 * own figures come last, since they are read back from the finished scoreboard.
 */
#include "dashboard/detail_entry.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "dashboard/match_review.hpp"
#include "dashboard/round_timeline.hpp"
#include "dashboard/scoreboard.hpp"
#include "game/names.hpp"

#include <algorithm>

namespace quorvine::dashboard {

using records::KillData;
using records::MatchData;
using records::PlayerData;

namespace {

// Keeps the order of `kills`, so both lists run in time order, which the cutting of scenes needs.
// They hold pointers, so the kills themselves must outlive the result. A kill of oneself lands in
// both lists.
MatchSideData collect_side_data(const MatchData& match, const PlayerData& me, const Kills& kills) {
    MatchSideData side;
    for (const KillData* kill : kills) {
        if (kill->killer == me.puuid)
            side.my_kills.push_back(kill);
        if (kill->victim == me.puuid)
            side.my_deaths.push_back(kill);
    }
    for (const PlayerData& player : match.players)
        side.agent_names[player.puuid] = game::lookup_display_name(game::NameCategory::Agents, player.agent);
    return side;
}

// A match without a mode still counts as played in rounds if it has at least two of them.
bool is_played_in_rounds(const MatchData& match) {
    return match.rounds_played >= 2 && !(match.mode && contains(*match.mode, "Deathmatch"));
}

std::vector<const PlayerData*> players_by_score(const MatchData& match) {
    std::vector<const PlayerData*> players;
    players.reserve(match.players.size());
    for (const PlayerData& player : match.players)
        players.push_back(&player);
    std::ranges::stable_sort(players, std::greater{}, &PlayerData::score);
    return players;
}

void add_scoreboard(MatchDetail& detail, const MatchData& match, const PlayerData& me,
                    const std::vector<Kills>& kills_by_round) {
    for (const PlayerData* player : players_by_score(match)) {
        PlayerTally tally;
        for (const Kills& kills : kills_by_round)
            tally_round(*player, kills, tally);
        detail.board.push_back(
            scoreboard_row(*player, me, tally, detail.rounds, damage_of(match, *player).made));
        // Compares addresses, so `me` must refer to the element of match.players itself. With an
        // equal copy the multikills would stay unset.
        if (player == &me && detail.rounds > 0)
            detail.multikills = tally.multikills;
    }
}

/// What the service derived for the user holds over what the scoreboard shows.
void add_own_figures(MatchEntry& entry, MatchDetail& detail, const MatchData& match, const PlayerData& me) {
    // Used below without a check for the end, which holds only because `me` is one of the players
    // and so has a row.
    const auto own = std::ranges::find_if(detail.board, &BoardRow::me);
    const auto derived = match.self_derived.value_or(records::SelfDerivedStats{});
    const auto rounds = static_cast<double>(detail.rounds);
    // The board runs from the highest score down, so a row's position is its place. If the own row
    // is fourth, is marked as ally and has two allies above it, the match place is 4 and the team
    // place 3.
    detail.match_place = derived.match_place.value_or(own - detail.board.begin() + 1);
    detail.team_place =
        derived.team_place.value_or(std::ranges::count_if(detail.board.begin(), own + 1, &BoardRow::ally));
    detail.kast = derived.kast_rounds ? percent(*derived.kast_rounds, rounds) : own->kast;
    detail.first_kills = own->first_kills;
    detail.first_deaths = own->first_deaths;

    entry.kda = json::Array{me.kills, me.deaths, me.assists};
    entry.acs = own->acs;
    entry.adr = own->adr;
    entry.headshot_percent = own->headshot_percent;
    if (const auto shots = shots_of(me))
        entry.shots = shots_object(*shots);
    Standing& standing = entry.standing.emplace(Standing{.rank = own->rank});
    // Converted to double before the subtraction, so the result can go below zero: 2400 made and
    // 3000 received over 24 rounds give -25.
    if (const auto [made, received] = damage_of(match, me); made && received)
        standing.damage_delta = per_round(static_cast<double>(*made) - *received, rounds);
}

void add_result(MatchEntry& entry, const MatchData& match, const PlayerData& me) {
    const auto team = std::ranges::find_if(
        match.teams, [&](const records::TeamData& candidate) { return same_team(candidate.team, me.team); });
    // Keeps the score a pair even when the team is not found or its rounds are not known.
    entry.score = json::Array(2);
    if (team == match.teams.end())
        return;
    entry.won = team->has_won;
    if (team->rounds_won && team->rounds_lost) {
        entry.score = json::Array{team->rounds_won, team->rounds_lost};
        entry.draw = team->rounds_won == team->rounds_lost;
    }
}

/// The best balance first.
std::vector<Duel> duels_of(const MatchData& match, const PlayerData& me, const MatchSideData& side) {
    std::vector<Duel> duels;
    for (const PlayerData& player : match.players)
        if (!same_team(player.team, me.team))
            duels.push_back({.agent = side.agent_of(player.puuid),
                             .kills = std::ranges::count(side.my_kills, player.puuid, &KillData::victim),
                             .deaths = std::ranges::count(side.my_deaths, player.puuid, &KillData::killer)});
    // Sorts by deaths minus kills, lowest first: 5 kills and 2 deaths give -3 and come before an
    // even duel at 0. Ties keep the order of the players.
    std::ranges::stable_sort(duels, {}, [](const Duel& duel) { return duel.deaths - duel.kills; });
    return duels;
}

json::Array weapon_rows(const Kills& my_kills) {
    struct WeaponUse {
        std::string name;
        std::size_t kills = 0;
        std::size_t distances = 0;
        double total_distance_m = 0;
    };
    std::vector<WeaponUse> uses;
    for (const KillData* kill : my_kills) {
        const std::string name = weapon_name(*kill);
        if (name.empty())
            continue;
        const auto found = std::ranges::find(uses, name, &WeaponUse::name);
        // The reference holds only for this pass, as a later emplace_back may move the elements.
        WeaponUse& use = found == uses.end() ? uses.emplace_back(WeaponUse{name}) : *found;
        ++use.kills;
        // Distances have their own count because not every kill has one. Three kills with 10 m and
        // 15 m known give a mean of 12.5 m over two, not over three.
        if (kill->details && kill->details->distance_m) {
            ++use.distances;
            use.total_distance_m += *kill->details->distance_m;
        }
    }
    std::ranges::stable_sort(uses, std::greater{}, &WeaponUse::kills);

    json::Array rows;
    for (const WeaponUse& use : uses) {
        std::optional<double> mean_m;
        if (use.distances > 0)
            mean_m = round_to_decimals(use.total_distance_m / static_cast<double>(use.distances), 1);
        rows.emplace_back(json::Object{
            {"name", use.name}, {"kills", use.kills}, {"distCount", use.distances}, {"dist", mean_m}});
    }
    return rows;
}

} // namespace

DetailEntry build_match_detail(const MatchData& match, const PlayerData& me, std::string full_date) {
    const Kills kills = kills_in_time_order(match);
    const auto kills_by_round = group_by_round(kills, is_played_in_rounds(match) ? match.rounds.size() : 0);
    MatchSideData side = collect_side_data(match, me, kills);

    MatchEntry entry{
        .id = match.match_id,
        .full_date = std::move(full_date),
        .length_sec = match.game_length_sec,
        .map = name_or(game::lookup_display_name(game::NameCategory::Maps, match.map), unknown_map),
        .agent = name_or(side.agent_of(me.puuid), unknown_name),
        .mode = game::mode_display_name(match.mode, match.details ? match.details->mode_queue : match.queue),
        .season = match.season_id,
        .weapons = weapon_rows(side.my_kills),
    };
    add_result(entry, match, me);

    MatchDetail& detail = entry.detail.emplace();
    detail.round_list = round_rows(match, me, kills_by_round);
    // Must be set before the review, the scoreboard and the own figures, which all depend on it.
    detail.rounds = detail.round_list.size();
    detail.sides = side_tallies(detail.round_list);
    detail.clutches = clutches_of(detail.round_list);
    detail.mean_loadout = mean_loadout(detail.round_list);
    detail.duels = duels_of(match, me, side);
    detail.review = build_match_review(match, me, detail.rounds > 0);
    add_scoreboard(detail, match, me, kills_by_round);
    add_own_figures(entry, detail, match, me);
    return {std::move(entry), std::move(side)};
}

} // namespace quorvine::dashboard
