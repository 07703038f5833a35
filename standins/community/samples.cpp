/*
 * Makes up players, line-ups, matches and histories from a seed. sample_history chooses start
 * times and hands each to sample_match, which builds a line-up and plays rounds until is_decided
 * ends the match. One Dice serves the whole match, so adding, dropping or reordering a draw
 * changes what follows for the same seed. sample_lineup draws nothing and works by arithmetic on
 * the seed.
 */
#include "community/samples.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <random>

namespace quorvine::standin {
namespace {

constexpr std::array names = {"Kohaku", "ねこまる",   "Rin",        "Suzume",   "たぬき侍", "Minato",
                              "Yoake",  "Tsubaki",    "しおむすび", "Akatsuki", "Hotaru",   "Nagi",
                              "Raiden", "こはる日和", "Shigure",    "Kaede"};
// Repeats raise the odds: Jett is 3 draws in 7. None of these is in other_agents, so nobody else
// in a sample_match line-up has the player's own agent.
constexpr std::array own_agents = {"Jett", "Jett", "Jett", "Reyna", "Raze", "Omen", "Sova"};
constexpr std::array other_agents = {"Sage",  "Killjoy", "Viper", "Breach", "Cypher", "Fade",
                                     "Clove", "Skye",    "Neon",  "KAY/O",  "Chamber"};
constexpr std::array maps = {"Ascent", "Split", "Fracture", "Bind", "Breeze"};
constexpr std::array pistols = {"Classic", "Ghost", "Sheriff"};
constexpr std::array guns = {"Vandal",  "Vandal",   "Vandal",  "Phantom",
                             "Phantom", "Operator", "Spectre", "Guardian"};

constexpr std::int64_t buy_phase_ms = 30'000;
constexpr std::int64_t hour_seconds = 3600;

/// Draws straight from the engine, whose numbers the standard fixes; its distributions it does not.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}

    // Less than `count`, which must not be 0, so `pick` needs a choice to pick from.
    std::uint32_t below(std::size_t count) { return engine_() % count; }
    bool chance(std::uint32_t percent) { return below(100) < percent; }
    auto pick(const auto& choices) { return choices[below(choices.size())]; }

private:
    std::mt19937 engine_;
};

/// Duels until one team is gone, or the last attackers run out of time.
Round play_round(const Match& match, std::int64_t start_ms, std::uint32_t edge_percent, Dice& dice) {
    const std::size_t number = match.rounds.size();
    std::vector<std::size_t> ours{0, 1, 2, 3, 4};
    std::vector<std::size_t> theirs{5, 6, 7, 8, 9};
    const bool we_attack = attackers_in(number) == match.players[0].team;
    // A reference, so it shrinks as victims are erased below.
    const std::vector<std::size_t>& attackers = we_attack ? ours : theirs;

    // The defenders win unless attackers outlive them; a round that runs out of time keeps this
    // winner.
    Round round{.start_ms = start_ms, .winner = opponent_of(attackers_in(number))};
    for (std::int64_t at_ms = start_ms + 8'000; !ours.empty() && !theirs.empty();) {
        if (round.kills.size() == 4 && dice.chance(60))
            round.planter = dice.pick(attackers);
        // Needs six kills or more, so no round ends without a kill; sample_match reads the last
        // one.
        if (round.kills.size() > 5 && !round.planter && dice.chance(8)) {
            round.end_type = "Round timer expired";
            return round;
        }
        const bool we_win = dice.chance(edge_percent);
        const std::vector<std::size_t>& winners = we_win ? ours : theirs;
        std::vector<std::size_t>& losers = we_win ? theirs : ours;
        at_ms += 1'000 + dice.below(12'000);
        // Braces evaluate from left to right, which fixes the order of these draws.
        Kill kill{at_ms, dice.pick(winners), dice.pick(losers),
                  number % 12 == 0 ? dice.pick(pistols) : dice.pick(guns), dice.chance(45)};
        if (const std::size_t other = dice.pick(winners); other != kill.killer && dice.chance(45))
            kill.assistants.push_back(other);
        std::erase(losers, kill.victim);
        round.kills.push_back(std::move(kill));
    }
    if (!attackers.empty())
        round.winner = attackers_in(number);
    if (round.planter && attackers.empty())
        round.end_type = "Bomb defused";
    else if (round.planter && dice.chance(30))
        round.end_type = "Bomb detonated";
    return round;
}

bool is_decided(const Match& match) {
    // With a braced list minmax returns values; given two plain arguments it would return
    // references to expired temporaries.
    const auto [behind, ahead] =
        std::minmax({match.rounds_won_by(Team::Red), match.rounds_won_by(Team::Blue)});
    // A competitive match goes on at 13:12 and ends at 14:12 or, after 15:15, at 16:15. In another
    // mode 13:12 is enough.
    return ahead >= 13 && (ahead - behind >= 2 || ahead == 16 || match.mode_id != "competitive");
}

} // namespace

Player sample_player(std::string name, std::string tag) {
    // Evaluated from left to right, so the puuid is made before the name and tag are moved away.
    return {uuid_from(name + "#" + tag), std::move(name), std::move(tag)};
}

std::vector<Player> sample_lineup(const Player& self, std::uint32_t seed) {
    std::vector<Player> players{self};
    for (std::uint32_t place = 1; place < 10; ++place) {
        // Nine indices in a row out of sixteen, so these names differ: seed 2 takes 11 to 15, then
        // 0 to 3.
        Player player =
            sample_player(names[(seed * 5 + place) % names.size()], fmt::format("JP{}", place + 1));
        player.team = place < 5 ? self.team : opponent_of(self.team);
        player.agent = other_agents[(seed * 3 + place) % other_agents.size()];
        // At most one tier from `self`, within 3 to 27. The 1 comes off last so that the unsigned
        // tier cannot wrap: 0 may be raised to 4 and ends as 3.
        player.tier = std::clamp(self.tier + (seed + place) % 3, 4U, 28U) - 1;
        players.push_back(std::move(player));
    }
    return players;
}

Match sample_match(const Player& self, std::int64_t started_at, std::uint32_t seed) {
    Dice dice(seed);
    Player own = self;
    own.team = dice.chance(50) ? Team::Red : Team::Blue;
    own.agent = dice.pick(own_agents);
    Match match{.id = uuid_from(fmt::format("{} {} {}", self.puuid, started_at, seed)),
                .started_at = started_at,
                .players = sample_lineup(own, seed),
                .map = dice.pick(maps)};
    if (seed % 5 == 4) {
        match.mode = "Unrated";
        match.mode_id = "unrated";
    }
    const std::uint32_t edge_percent = 46 + dice.below(11);
    std::int64_t clock_ms = 15'000;
    while (!is_decided(match)) {
        match.rounds.push_back(play_round(match, clock_ms + buy_phase_ms, edge_percent, dice));
        clock_ms = match.rounds.back().kills.back().at_ms + 7'000;
    }
    match.length_sec = clock_ms / 1000;
    return match;
}

// Going back 15 hours before cutting to the day keeps the last noon at least three hours before
// `until`: at 14:00 UTC it is yesterday's, at 15:00 today's.
std::vector<Match> sample_history(const Player& self, std::size_t count, std::int64_t until) {
    // Noon in UTC is the evening in Japan.
    const std::int64_t last_evening =
        (until - 15 * hour_seconds) / (24 * hour_seconds) * 24 * hour_seconds + 12 * hour_seconds;
    std::vector<Match> matches;
    for (std::uint32_t age = count; age-- > 0;) {
        // Three matches an evening, an hour apart. Age 4 lies 25 hours back, less 388 % 300 = 88
        // seconds. The age is also the seed, so a larger count only adds older matches.
        const std::int64_t hours_back = age / 3 * 24 + age % 3;
        matches.push_back(sample_match(self, last_evening - hours_back * hour_seconds + age * 97 % 300, age));
    }
    return matches;
}

} // namespace quorvine::standin
