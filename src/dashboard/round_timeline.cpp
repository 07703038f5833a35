/*
 * Builds one row per round for a player and sums those rows up. round_rows works out once on which
 * side the player began and who took part, then fills each row from the recorded round data,
 * falling back on the round's kills where the opening, the clutch or the start time was not
 * recorded. The functions after it read only finished rows, so round_rows has to run first.
 */
#include "dashboard/round_timeline.hpp"

#include "base/numbers.hpp"
#include "dashboard/entry_values.hpp"
#include "game/names.hpp"
#include "game/rounds.hpp"

#include <algorithm>

namespace quorvine::dashboard {

using game::rounds_per_half;
using records::KillData;
using records::MatchData;
using records::PlayerData;
using records::RoundData;

namespace {

/// The second half, and every second round of overtime.
bool sides_are_swapped(std::size_t round_index) {
    // The index counts from 0. Were a half 12 rounds long, 12 to 23 would be swapped, 24 would not
    // and 25 would be again.
    return round_index >= rounds_per_half && (round_index < 2 * rounds_per_half || round_index % 2 == 1);
}

// Swapping twice gives the first side back, so the same call turns a round's side into the
// starting side and the starting side into a round's side.
Side swapped_if(bool swapped, Side side) {
    return (side == Side::Attack) != swapped ? Side::Attack : Side::Defense;
}

/// The data names no sides, but only attackers plant.
std::optional<Side> start_side(const MatchData& match, const PlayerData& me) {
    // The first round with a known planter settles it. If the user's team plants in a swapped
    // round, it attacks there and so began on defense.
    for (std::size_t index = 0; index < match.rounds.size(); ++index)
        if (const auto& planter = match.rounds[index].planted_by_team)
            return swapped_if(sides_are_swapped(index),
                              same_team(planter, me.team) ? Side::Attack : Side::Defense);
    return std::nullopt;
}

RoundEnd end_of(const RoundData& round) {
    // The comparisons are exact, so a text in another spelling or case ends up as Other.
    if (round.end_type == "Eliminated")
        return RoundEnd::Elimination;
    if (round.end_type == "Bomb detonated")
        return RoundEnd::Bomb;
    if (round.end_type == "Bomb defused")
        return RoundEnd::Defuse;
    return round.end_type == "Round timer expired" ? RoundEnd::Time : RoundEnd::Other;
}

// The views point into the players of the match, which must outlive them.
struct Survivors {
    std::vector<std::string_view> allies;
    std::vector<std::string_view> opponents;
};

Survivors at_round_start(const MatchData& match, const PlayerData& me) {
    Survivors alive;
    for (const PlayerData& player : match.players) {
        auto& side = same_team(player.team, me.team) ? alive.allies : alive.opponents;
        // If the user were listed twice, the allies could never shrink to one and find_clutch
        // would miss the clutch.
        if (std::ranges::find(side, player.puuid) == side.end())
            side.emplace_back(player.puuid);
    }
    return alive;
}

/// The opponents alive when the user became the last of the team.
std::optional<std::uint64_t> find_clutch(Survivors alive, const PlayerData& me, const Kills& kills) {
    // Works on its own copy, since round_rows passes the same full line-up for every round. From
    // five against five, four dead allies and two dead opponents give 3; kills after that moment
    // no longer matter.
    for (const KillData* kill : kills) {
        if (kill->victim) {
            std::erase(alive.allies, *kill->victim);
            std::erase(alive.opponents, *kill->victim);
        }
        if (alive.allies.size() == 1 && alive.allies.front() == me.puuid && !alive.opponents.empty())
            return alive.opponents.size();
    }
    return std::nullopt;
}

/// Each kill tells when its round began; the median outvotes a stray one.
std::optional<double> start_sec(const RoundData& round, const Kills& kills) {
    std::optional<std::int64_t> start_ms = round.round_start_in_match_ms;
    if (!start_ms && !kills.empty()) {
        std::vector<std::int64_t> starts;
        starts.reserve(kills.size());
        for (const KillData* kill : kills)
            starts.push_back(saturating_sub(kill->time_in_match_ms, kill->time_in_round_ms));
        std::ranges::sort(starts);
        // For an even count this is the upper of the two middle values. Starts of 60000, 60010 and
        // 95000 ms give 60010.
        start_ms = starts[starts.size() / 2];
    }
    return start_ms ? std::optional(round_to_decimals(seconds_of(*start_ms), 2)) : std::nullopt;
}

void set_opening(RoundRow& row, const RoundData& round, const PlayerData& me, const Kills& kills) {
    row.first_kill = round.self_first_event == "kill";
    row.first_death = round.self_first_event == "death";
    // The recorded event wins over the kills, and min_element below needs at least one kill to
    // point at.
    if (row.first_kill || row.first_death || kills.empty())
        return;
    const KillData* first = *std::ranges::min_element(kills, is_earlier_in_round);
    row.first_kill = first->killer == me.puuid;
    row.first_death = !row.first_kill && first->victim == me.puuid;
}

void set_own_details(RoundRow& row, const RoundData& round, const PlayerData& me) {
    const auto own = std::ranges::find(round.player_details, me.puuid, &records::RoundPlayerDetails::puuid);
    if (own == round.player_details.end())
        return;
    row.damage = own->damage;
    row.weapon = game::lookup_display_name(game::NameCategory::Weapons, own->weapon);
    row.loadout = own->loadout_value;
}

} // namespace

std::vector<RoundRow> round_rows(const MatchData& match, const PlayerData& me,
                                 const std::vector<Kills>& kills_by_round) {
    const std::optional<Side> first_side = start_side(match, me);
    const Survivors everybody = at_round_start(match, me);
    std::vector<RoundRow> rows(kills_by_round.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The index is not checked here, so kills_by_round must not be longer than match.rounds.
        const RoundData& round = match.rounds[index];
        const Kills& kills = kills_by_round[index];
        RoundRow& row = rows[index];
        row.n = index + 1;
        if (first_side)
            row.side = swapped_if(sides_are_swapped(index), *first_side);
        row.won = same_team(round.winning_team, me.team);
        row.end = end_of(round);
        row.kills = std::ranges::count(kills, me.puuid, &KillData::killer);
        row.died = std::ranges::count(kills, me.puuid, &KillData::victim) > 0;
        row.clutch = round.self_clutch ? *round.self_clutch : find_clutch(everybody, me, kills);
        row.start_sec = start_sec(round, kills);
        set_opening(row, round, me, kills);
        set_own_details(row, round, me);
    }
    return rows;
}

std::optional<SideTallies> side_tallies(const std::vector<RoundRow>& rows) {
    // The first index is 0 for attack and 1 for defense, the second 0 for won and 1 for lost. Rows
    // without a side are not counted.
    SideTallies tallies{};
    for (const RoundRow& row : rows)
        if (row.side)
            ++tallies[row.side == Side::Attack ? 0 : 1][row.won ? 0 : 1];
    return tallies == SideTallies{} ? std::nullopt : std::optional(tallies);
}

std::vector<Clutch> clutches_of(const std::vector<RoundRow>& rows) {
    std::vector<Clutch> clutches;
    for (const RoundRow& row : rows)
        if (row.clutch)
            clutches.push_back({.round = row.n, .vs = *row.clutch, .won = row.won});
    return clutches;
}

std::optional<std::int64_t> mean_loadout(const std::vector<RoundRow>& rows) {
    double total = 0;
    double rounds = 0;
    for (const RoundRow& row : rows) {
        // Rounds without a loadout are left out of the divisor too: 3900, none and 800 make 4700
        // over 2 rounds.
        if (row.loadout) {
            total += *row.loadout;
            ++rounds;
        }
    }
    return per_round(total, rounds);
}

} // namespace quorvine::dashboard
