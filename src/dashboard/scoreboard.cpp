/*
 * Turns a player's match data and kills into one line of the scoreboard. tally_round is meant to
 * run once per round and adds to the same PlayerTally each time; scoreboard_row then reads the
 * finished tally together with the totals the data already holds. No state is kept here between
 * the calls, so the caller owns the tally.
 */
#include "dashboard/scoreboard.hpp"

#include "base/numbers.hpp"
#include "game/names.hpp"

#include <algorithm>

namespace quorvine::dashboard {

using records::KillData;
using records::PlayerData;

namespace {

constexpr std::int64_t trade_window_ms = 5000;

bool was_traded(const PlayerData& player, const KillData& death, const Kills& kills) {
    return std::ranges::any_of(kills, [&](const KillData* kill) {
        const std::int64_t delay_ms = saturating_sub(kill->time_in_match_ms, death.time_in_match_ms);
        // A death at 61000 ms is traded if the killer falls to the player's team at 66000, but not
        // at 66001 or at the same instant.
        return delay_ms > 0 && delay_ms <= trade_window_ms && kill->victim == death.killer &&
               same_team(player.team, kill->details ? kill->details->killer_team : std::nullopt);
    });
}

bool assisted(const PlayerData& player, const Kills& kills) {
    return std::ranges::any_of(kills, [&](const KillData* kill) {
        return std::ranges::find(kill->assistants, player.puuid) != kill->assistants.end();
    });
}

// Five or more kills share the last counter; none or one is not counted.
void count_multikill(MultikillRounds& rounds, std::size_t kills) {
    if (kills == 2)
        ++rounds.two_kill_rounds;
    else if (kills == 3)
        ++rounds.three_kill_rounds;
    else if (kills == 4)
        ++rounds.four_kill_rounds;
    else if (kills >= 5)
        ++rounds.five_kill_rounds;
}

} // namespace

void tally_round(const PlayerData& player, const Kills& kills, PlayerTally& tally) {
    // The first entry is taken as the opening of the round, which is why the kills must be in time
    // order. A player who opens by killing themselves counts under both.
    if (!kills.empty() && kills.front()->killer == player.puuid)
        ++tally.first_kills;
    if (!kills.empty() && kills.front()->victim == player.puuid)
        ++tally.first_deaths;

    std::size_t own_kills = 0;
    // A revived player can die twice.
    const KillData* last_death = nullptr;
    for (const KillData* kill : kills) {
        if (kill->killer == player.puuid)
            ++own_kills;
        if (kill->victim == player.puuid)
            last_death = kill;
    }
    // A round adds at most 1, however many of the conditions hold. The test of last_death has to
    // stand before was_traded, whose argument dereferences it.
    if (own_kills > 0 || !last_death || assisted(player, kills) || was_traded(player, *last_death, kills))
        ++tally.kast_rounds;
    count_multikill(tally.multikills, own_kills);
}

std::optional<Shots> shots_of(const PlayerData& player) {
    if (!player.headshots && !player.bodyshots && !player.legshots)
        return std::nullopt;
    return Shots{player.headshots.value_or(0), player.bodyshots.value_or(0), player.legshots.value_or(0)};
}

BoardRow scoreboard_row(const PlayerData& player, const PlayerData& me, const PlayerTally& tally,
                        std::size_t rounds, std::optional<std::uint32_t> damage_made) {
    const bool is_me = player.puuid == me.puuid;
    const auto round_count = static_cast<double>(rounds);
    // Two empty party ids would compare equal, so an empty one must not make players a party.
    BoardRow row{
        .me = is_me,
        .ally = same_team(player.team, me.team),
        .party = !is_me && me.party_id && !me.party_id->empty() && player.party_id == me.party_id,
        .agent = game::lookup_display_name(game::NameCategory::Agents, player.agent),
        .rank = rounds > 0 ? game::rank_tier_name(player.rank_tier) : std::nullopt,
        .kills = player.kills,
        .deaths = player.deaths,
        .assists = player.assists,
        .score = player.score,
        .acs = per_round(player.score, round_count),
        .adr = per_round(damage_made, round_count),
        .headshot_percent = headshot_percent(shots_of(player).value_or(Shots{})),
    };
    // tally_round counts survival as a KAST round, so without this test another player with
    // nothing recorded could reach a full KAST.
    if (rounds > 0 && (is_me || player.score || player.kills)) {
        const MultikillRounds& multikills = tally.multikills;
        row.first_kills = tally.first_kills;
        row.first_deaths = tally.first_deaths;
        row.kast = percent(tally.kast_rounds, round_count);
        // Rounds with exactly two kills are left out.
        row.multikills =
            multikills.three_kill_rounds + multikills.four_kill_rounds + multikills.five_kill_rounds;
    }
    return row;
}

} // namespace quorvine::dashboard
