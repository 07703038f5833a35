#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parts of a match entry that only online match data supplies.
namespace quorvine::dashboard {

enum class Side { Attack, Defense };
enum class RoundEnd { Elimination, Bomb, Defuse, Time, Other };

/// One round as the user played it.
struct RoundRow {
    /// Counted from 1.
    std::uint64_t n = 0;
    std::optional<Side> side;
    bool won = false;
    RoundEnd end = RoundEnd::Other;
    std::int64_t kills = 0;
    bool died = false;
    std::optional<std::uint32_t> damage;
    std::string weapon;
    std::optional<std::uint32_t> loadout;
    bool first_kill = false;
    bool first_death = false;
    /// The opponents that the user faced alone.
    std::optional<std::uint64_t> clutch;
    std::optional<double> start_sec;
    std::optional<std::string> recording;
};

struct Clutch {
    std::uint64_t round = 0;
    std::uint64_t vs = 0;
    bool won = false;
};

struct BoardRow {
    bool me = false;
    bool ally = false;
    bool party = false;
    std::string agent;
    std::optional<std::string> rank;
    std::optional<std::uint32_t> kills;
    std::optional<std::uint32_t> deaths;
    std::optional<std::uint32_t> assists;
    std::optional<std::uint32_t> score;
    std::optional<std::int64_t> acs;
    std::optional<std::int64_t> adr;
    std::optional<std::int64_t> headshot_percent;
    std::optional<std::uint32_t> first_kills;
    std::optional<std::uint32_t> first_deaths;
    std::optional<std::int64_t> kast;
    /// Rounds with three kills or more.
    std::optional<std::uint32_t> multikills;
};

/// The user's kills of one opponent, and deaths to that opponent.
struct Duel {
    std::string agent;
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
};

struct MultikillRounds {
    std::uint32_t two_kill_rounds = 0;
    std::uint32_t three_kill_rounds = 0;
    std::uint32_t four_kill_rounds = 0;
    /// Or more.
    std::uint32_t five_kill_rounds = 0;
};

/// Attack, then defence; in each the rounds won, then those lost.
using SideTallies = std::array<std::array<std::uint32_t, 2>, 2>;

/// The user's own scenes are shown in this order.
enum class SceneKind { OpeningDeath, OpeningKill, Death, LostAfterOpeningKill, WonAfterOpeningDeath };

struct ReviewScene {
    std::uint64_t round = 0;
    SceneKind kind = SceneKind::Death;
    /// Not written.
    std::int64_t time_in_match_ms = 0;
    std::optional<std::string> recording;
};

struct OpeningCounts {
    std::uint32_t kills = 0;
    std::uint32_t deaths = 0;
};

struct RoundResults {
    std::uint32_t played = 0;
    std::uint32_t won = 0;
};

/// The user's own play.
struct Micro {
    std::vector<ReviewScene> scenes;
    /// Head, body, leg.
    std::optional<std::array<std::uint32_t, 3>> hits;
    std::optional<OpeningCounts> openings;
};

/// The team's play.
struct Macro {
    std::vector<ReviewScene> scenes;
    RoundResults rounds;
    RoundResults opening_kill;
    RoundResults opening_death;
};

struct MatchReview {
    Micro micro;
    Macro macro;
};

struct MatchDetail {
    /// 0 in modes without rounds.
    std::uint64_t rounds = 0;
    std::optional<std::int64_t> kast;
    std::optional<std::uint32_t> first_kills;
    std::optional<std::uint32_t> first_deaths;
    std::uint64_t team_place = 0;
    std::uint64_t match_place = 0;
    std::optional<MultikillRounds> multikills;
    std::optional<SideTallies> sides;
    std::vector<Clutch> clutches;
    std::optional<std::int64_t> mean_loadout;
    std::vector<RoundRow> round_list;
    /// Highest score first.
    std::vector<BoardRow> board;
    std::vector<Duel> duels;
    MatchReview review;
};

} // namespace quorvine::dashboard
