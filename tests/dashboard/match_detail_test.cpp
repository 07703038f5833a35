/*
 * Checks the detailed entry that the dashboard builds for a match from its players, kills and
 * rounds. One test compares a complete entry with figures worked out by hand. The others change
 * one aspect of that match, or build a nearly empty one, and look at the members it affects:
 * sides, traded deaths, multikills, first kills, precomputed figures and the chosen scenes. Each
 * goes through `detail_of`, so the whole build runs every time.
 */
#include "fixture.hpp"

namespace quorvine::dashboard {
namespace {

using MatchDetailTest = DashboardTest;
using records::KillData;
using records::MatchData;

/// The players of the small match in two rounds, of which only the first has kills.
MatchData match_with(std::vector<KillData> kills) {
    // `rounds_played` stays at 4 while the list has two rounds, and kast is divided by the list.
    // With no kills in the second round the player survives it, so kast is at least 50.
    MatchData match = small_match();
    match.kills = std::move(kills);
    match.rounds = {{.winning_team = "Red"}, {}};
    return match;
}

// ACS 250.5, ADR 127.5, headshots 12.5 %, damage delta 52.5 and loadout 2350.5 all go to the even side.
TEST_F(MatchDetailTest, AgreesWithAMatchWorkedOutByHand) {
    // Four rounds give 1002 / 4 = 250.5, 510 / 4 = 127.5 and (510 - 300) / 4 = 52.5. One head hit
    // in 8 is 12.5 %, and the loadout averages only the two rounds that have one: (800 + 3901) /
    // 2. Kast is 75 because the death in round 3 is answered six seconds later, too late for a
    // trade. The first round starts at its own 9876 ms, although its kills point to 10000; the
    // second has no start and takes 120000 - 20000 from its kills.
    EXPECT_EQ(detail_of(small_match()), from_json(R"({
      "id": "m1", "fullDate": "2025-01-08T00:00:00+00:00", "length": 380.5, "map": "アセント",
      "agent": "ジェット", "mode": "コンペティティブ", "season": "476b0893-4c2e-abd6-c5fe-708facff0772",
      "score": [2, 2], "won": false, "draw": true, "kda": [3, 2, 0], "rank": "ゴールド 3", "rounds": 4,
      "acs": 250, "adr": 128, "hs": 12, "dd": 52, "econ": 2350, "kast": 75, "fk": 1, "fd": 1,
      "shots": {"head": 1, "body": 6, "leg": 1}, "teamPlace": 2, "matchPlace": 2,
      "mk": {"2": 1, "3": 0, "4": 0, "5": 0}, "sides": [[2, 2], [0, 0]],
      "clutches": [{"round": 1, "vs": 2, "won": true}],
      "roundList": [
        {"n": 1, "side": "attack", "won": true, "end": "elim", "k": 2, "died": false, "dmg": 300,
         "weapon": "ヴァンダル", "loadout": 800, "fk": false, "fd": false, "clutch": 2, "start": 9.88},
        {"n": 2, "side": "attack", "won": false, "end": "defuse", "k": 1, "died": true, "dmg": null,
         "weapon": "", "loadout": 3901, "fk": true, "fd": false, "clutch": null, "start": 100.0},
        {"n": 3, "side": "attack", "won": true, "end": "bomb", "k": 0, "died": true, "dmg": null,
         "weapon": "", "loadout": null, "fk": false, "fd": true, "clutch": null, "start": 200.0},
        {"n": 4, "side": "attack", "won": false, "end": "time", "k": 0, "died": false, "dmg": null,
         "weapon": "", "loadout": null, "fk": false, "fd": false, "clutch": null, "start": null}],
      "board": [
        {"me": false, "ally": true, "party": true, "agent": "セージ", "rank": null, "k": 2, "d": 2, "a": 1,
         "score": 1100, "acs": 275, "adr": 62, "hs": 25, "fk": 0, "fd": 1, "kast": 100, "mk": 0},
        {"me": true, "ally": true, "party": false, "agent": "ジェット", "rank": "ゴールド 3", "k": 3, "d": 2,
         "a": 0, "score": 1002, "acs": 250, "adr": 128, "hs": 12, "fk": 1, "fd": 1, "kast": 75, "mk": 0},
        {"me": false, "ally": false, "party": false, "agent": "オーメン", "rank": null, "k": 3, "d": 2, "a": 0,
         "score": 600, "acs": 150, "adr": null, "hs": null, "fk": 1, "fd": 0, "kast": 75, "mk": 0},
        {"me": false, "ally": false, "party": false, "agent": "ソーヴァ", "rank": null, "k": 1, "d": null,
         "a": null, "score": null, "acs": null, "adr": null, "hs": null, "fk": 1, "fd": 1, "kast": 50, "mk": 0}],
      "duels": [{"agent": "ソーヴァ", "k": 2, "d": 1}, {"agent": "オーメン", "k": 1, "d": 1}],
      "weapons": [{"name": "ヴァンダル", "kills": 2, "distCount": 2, "dist": 15.7},
                  {"name": "Spear", "kills": 1, "distCount": 0, "dist": null}],
      "review": {
        "micro": {"hits": [1, 6, 1], "openings": {"kills": 1, "deaths": 1}, "scenes": [
          {"round": 3, "kind": "opening_death", "recording": null},
          {"round": 2, "kind": "opening_kill", "recording": null}]},
        "macro": {"rounds": {"played": 4, "won": 2}, "opening_kill": {"played": 1, "won": 0},
          "opening_death": {"played": 2, "won": 2}, "scenes": [
          {"round": 1, "kind": "won_after_opening_death", "recording": null},
          {"round": 2, "kind": "lost_after_opening_kill", "recording": null},
          {"round": 3, "kind": "won_after_opening_death", "recording": null}]}}
    })"));
}

TEST_F(MatchDetailTest, AMatchWithoutRoundsHasNoFiguresPerRound) {
    // The mode alone rules out figures per round, although four rounds are listed and played.
    MatchData deathmatch = small_match();
    deathmatch.mode = "Team Deathmatch";
    MatchData abandoned = small_match();
    // A single round played has the same effect, whatever the round list holds.
    abandoned.rounds_played = 1;
    for (const MatchData& match : {deathmatch, abandoned}) {
        const json::Value detail = detail_of(match);
        expect_members(detail, R"({"rounds": 0, "roundList": [], "clutches": [], "sides": null, "mk": null,
            "dd": null, "kast": null, "fk": null, "acs": null, "adr": null, "rank": null, "econ": null, "hs": 12})");
        // Hits and duels need no rounds, so they survive: 1 of 8 shots is still 12, and the duels
        // still count two kills and one.
        expect_members(detail["review"]["micro"], R"({"hits": [1, 6, 1], "openings": null, "scenes": []})");
        EXPECT_EQ(column(detail["duels"], "k"), "[2,1]");
    }
}

TEST_F(MatchDetailTest, MissingValuesFallBack) {
    // The mode comes from the queue when none is given, and a start of 0 is 1970, before any act.
    // With no shots the headshot rate is null instead of a division by zero.
    const json::Value detail = detail_of({.match_id = "m",
                                          .queue = "swiftplay",
                                          .game_start = 0,
                                          .rounds_played = 2,
                                          .players = {{.puuid = "other"}, {.puuid = "me"}},
                                          .rounds = {{.end_type = "eliminated"}}});
    expect_members(detail, R"({"map": "マップ不明", "agent": "不明", "mode": "スイフトプレイ", "season": null,
        "length": null, "score": [null, null], "won": null, "draw": false, "kda": [null, null, null],
        "shots": null, "hs": null, "dd": null, "sides": null, "duels": [], "weapons": [], "teamPlace": 2})");
    // End types are matched with their case: "Eliminated" gives "elim" in the small match, but
    // "eliminated" ends up as "other".
    expect_members(detail["roundList"][0], R"({"side": null, "won": true, "end": "other", "start": null})");
    // The player has no kills, but survives the one listed round, which makes 1 of 1.
    EXPECT_EQ(column(detail["board"], "kast"), "[null,100]");
}

TEST_F(MatchDetailTest, SidesSwapAtHalfTimeAndInEveryRoundOfOvertime) {
    MatchData match = match_with({});
    match.rounds.assign(27, {.winning_team = "Red"});
    // One plant settles the sides of the whole match. Index 12 is round 13, the first after half
    // time, so the player attacks in rounds 13 to 24 and defends in 1 to 12. The team's name is
    // compared without regard to case.
    match.rounds[12].planted_by_team = "RED";
    const json::Value detail = detail_of(match);
    std::string sides;
    // Takes the first letter of each side; a missing one shows as "?" in the compared text.
    for (const json::Value& row : detail["roundList"].items())
        sides += row["side"].as_text().value_or("?").front();
    EXPECT_EQ(sides, "ddddddddddddaaaaaaaaaaaadad");
    // The attack comes first: 12 rounds of the second half and one of overtime make 13, and 12 + 2
    // on defence make 14.
    expect_members(detail, R"({"sides": [[13, 0], [14, 0]]})");
}

TEST_F(MatchDetailTest, ADeathIsTradedByATeammateWithinFiveSeconds) {
    const KillData death = kill_at(60'000, "foe1", "me");
    // The untouched second round gives 50, and a trade in the first makes it 100. The answering
    // kill must come after the death, at most 5000 ms later, hit the killer and be made by the
    // player's own team. In the last case the first death is traded but a second one in the same
    // round is not, and the round is lost.
    const std::pair<std::vector<KillData>, int> cases[] = {
        {{death, kill_at(60'000, "ally", "foe1")}, 50},
        {{death, kill_at(60'001, "ally", "foe1")}, 100},
        {{death, kill_at(65'000, "ally", "foe1")}, 100},
        {{death, kill_at(65'001, "ally", "foe1")}, 50},
        {{death, kill_at(61'000, "ally", "foe2")}, 50},
        {{death, kill_at(61'000, "foe2", "foe1")}, 50},
        {{death, kill_at(61'000, "ally", "foe1"), kill_at(70'000, "foe2", "me")}, 50},
    };
    for (const auto& [kills, kast] : cases)
        EXPECT_EQ(detail_of(match_with(kills))["kast"], kast) << json::to_compact(kills.back());
}

TEST_F(MatchDetailTest, AnAceIsAMultikillAndNoClutchOnceTheOpponentsAreDead) {
    // Six kills in one round, since foe1 dies five times, still count under "5", which therefore
    // holds five or more. The ally dies only after both opponents, so the player is left alone
    // against nobody.
    std::vector<KillData> kills(5, kill_at(1000, "me", "foe1"));
    kills.push_back(kill_at(2000, "me", "foe2"));
    kills.push_back(kill_at(3000, "foe2", "ally"));
    const json::Value detail = detail_of(match_with(kills));
    expect_members(detail, R"({"mk": {"2": 0, "3": 0, "4": 0, "5": 1}, "clutches": []})");
    // The scoreboard's figure does not count doubles: it is 0 in the small match, where the player
    // has one.
    EXPECT_EQ(column(detail["board"], "mk"), "[0,1,0,0]");
}

TEST_F(MatchDetailTest, TheScoreboardTheTimelineAndTheReviewEachHaveTheirOwnFirstKill) {
    // First by the match's clock, first by the round's clock, and first between the teams.
    std::vector kills = {kill_at(1000, "foe2", "ally"), kill_at(2000, "me", "ally"),
                         kill_at(3000, "foe1", "me")};
    // The round's clock ties at 500 for all three, so `source_index` decides there: "me" on
    // "ally", then "foe1" on "me", then "foe2" on "ally".
    for (std::uint64_t place = 0; const std::size_t index : {1, 2, 0}) {
        kills[index].time_in_round_ms = 500;
        kills[index].details->source_index = place++;
    }
    const json::Value detail = detail_of(match_with(kills));
    // The match's clock puts foe2's kill at 1000 first, so the player has neither the first kill
    // nor the first death.
    expect_members(detail, R"({"fk": 0, "fd": 0})");
    expect_members(detail["roundList"][0], R"({"fk": true, "fd": false})");
    // The player's kill of a teammate is passed over, which leaves the death by foe1 as the
    // opening.
    expect_members(detail["review"]["micro"], R"({"openings": {"kills": 0, "deaths": 1}})");
}

TEST_F(MatchDetailTest, WhatTheServiceDerivedHoldsOverTheKills) {
    MatchData match = small_match();
    match.self_derived = {.match_place = 7, .team_place = 4, .kast_rounds = 15};
    // Kast divides the given 15 by these 24 listed rounds, which is 62.5 and goes to the even 62.
    // The kills alone would give foe1 the first kill of round 1 and the player that of round 2,
    // the reverse of the events set below.
    match.rounds.resize(24);
    match.rounds[0].self_first_event = "kill";
    match.rounds[1].self_first_event = "death";
    match.rounds[1].self_clutch = 3;
    const json::Value detail = detail_of(match);
    expect_members(detail, R"({"matchPlace": 7, "teamPlace": 4, "kast": 62})");
    expect_members(detail["roundList"][0], R"({"fk": true, "fd": false})");
    expect_members(detail["roundList"][1], R"({"fk": false, "fd": true, "clutch": 3})");
    // The death in round 3 was an opening in the small match. With events given for other rounds
    // but none for this one, it is a plain death and comes last.
    EXPECT_EQ(column(detail["review"]["micro"]["scenes"], "kind"),
              R"(["opening_death","opening_kill","death"])");
    expect_members(detail["review"]["macro"], R"({"rounds": {"played": 4, "won": 2}, "scenes": [],
        "opening_kill": {"played": 0, "won": 0}, "opening_death": {"played": 0, "won": 0}})");
}

TEST_F(MatchDetailTest, TheReviewKeepsFiveScenesAndPrefersOpeningDeaths) {
    MatchData match = match_with({});
    match.rounds.assign(7, {.winning_team = "Red"});
    // Neither team wins round 1, so it cannot be a round won after an opening death.
    match.rounds[0].winning_team = "Green";
    for (std::uint32_t round = 0; round < 7; ++round) {
        // In the first five rounds the ally dies before the player. In the last two the player's
        // death is the opening.
        if (round < 5)
            match.kills.emplace_back(kill_at(1000, "foe1", "ally")).round = round;
        match.kills.emplace_back(kill_at(2000, "foe1", "me")).round = round;
    }
    const json::Value review = detail_of(match)["review"];
    // Rounds 6 and 7 go ahead of the ordinary deaths, which then fill the remaining three places
    // in order.
    EXPECT_EQ(column(review["micro"]["scenes"], "round"), "[6,7,1,2,3]");
    // Six rounds qualify, 2 to 7, and the limit of five drops the last.
    EXPECT_EQ(column(review["macro"]["scenes"], "round"), "[2,3,4,5,6]");
}

} // namespace
} // namespace quorvine::dashboard
