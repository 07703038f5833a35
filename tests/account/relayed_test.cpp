/*
 * Feeds hand-written JSON to the parsers of relayed match documents and history rows. The tests
 * separate defects that cost the whole document or row, where the parser returns nothing, from
 * those that cost only the member concerned, which then takes an empty or default value.
 */
#include "account/relayed/history_rows.hpp"
#include "account/relayed/match_document.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::account {
namespace {

using testing::ElementsAre;

json::Value value(std::string_view text) {
    return test::must(json::parse(text));
}

TEST(MatchDocument, NeedsOnlyItsId) {
    for (const char* text :
         {"null", "[]", R"({"metadata": {"matchid": ""}})", R"({"metadata": {"matchid": 7}})"})
        EXPECT_FALSE(parse_api_match(value(text))) << text;
}

TEST(MatchDocument, MembersOfTheWrongTypeTakeTheirFallbacks) {
    const records::MatchData match = parse_api_match(value(R"({
        "metadata": {"matchid": "m", "mode_id": "", "queue": "Standard", "game_start": 1.0, "rounds_played": 4294967298},
        "players": {"all_players": [7, {"puuid": "a", "team": "RED", "damage_made": 9, "stats": {"kills": 4294967296}}]},
        "teams": {"red": {"rounds_won": 13}, "green": 1, "blue": {"has_won": "no"}},
        "kills": [{"kill_time_in_match": 500, "killer_puuid": "a", "victim_death_location": {"x": 400, "y": 400},
                   "player_locations_on_kill": [{}, {"player_puuid": "a", "location": {"x": 100, "y": 0}}]},
                  {"kill_time_in_match": 300, "assistants": [{"assistant_puuid": "b"}, {"assistant_puuid": ""}, 7],
                   "player_locations_on_kill": [{}]},
                  {"kill_time_in_match": 300}],
        "rounds": [{"plant_events": null, "winning_team": "blue", "player_stats": [{}, {"player_puuid": "a"}]}]})"))
                                         .value();

    EXPECT_EQ(match.queue, "Standard");
    // 1.0 is a floating-point number and is not taken for an integer time.
    EXPECT_FALSE(match.game_start);
    // 4294967298 is 2^32 + 2 and leaves 2 in 32 bits. The kills below, exactly 2^32, become 0 in
    // the same way.
    EXPECT_EQ(match.rounds_played, 2u);
    // The bare 7 in the list still takes a place as an empty player, so "a" stays at index 1.
    EXPECT_EQ(match.players.at(0).puuid, "");
    EXPECT_EQ(match.players.at(1).team, "Red");
    EXPECT_EQ(match.players.at(1).kills, 0u);
    EXPECT_THAT(match.details->damage, ElementsAre(testing::Pair("a", records::MatchDamage{9})));
    // Blue precedes Red although the JSON names red first, and "green", which is no object, yields
    // no team.
    EXPECT_THAT(match.teams, ElementsAre(records::TeamData{"Blue"}, records::TeamData{"Red", {}, 13}));
    // Kills are sorted by time, and source_index keeps their place in the JSON: the kill at 300
    // from index 1 comes first, the one at 500 from index 0 last.
    EXPECT_EQ(match.kills.at(0).details, (records::KillDetails{.source_index = 1}));
    EXPECT_THAT(match.kills.at(0).assistants, ElementsAre("b"));
    // From (100, 0) to (400, 400) is 300 across and 400 up, so 500 units, which at 100 units to
    // the metre gives 5.0.
    EXPECT_EQ(match.kills.at(2).details, (records::KillDetails{.distance_m = 5.0, .source_index = 0}));
    EXPECT_THAT(match.rounds,
                ElementsAre(records::RoundData{.winning_team = "Blue", .player_details = {{"a"}}}));
}

TEST(HistoryRows, AreDroppedOnlyForWhatTheyCannotDoWithout) {
    // Neither the empty date nor the flag given as a string costs the row.
    EXPECT_EQ(
        parse_api_rank_point(value(R"({"match_id": "m", "date": "", "tier": {"id": 24}, "rr": 56, "elo": 2456,
                                             "last_change": -17, "is_placement_match": "true"})")),
        (records::RankPoint{"m", "", 24, 56, -17, 2456}));
    EXPECT_FALSE(parse_api_rank_point(
        value(R"({"match_id": "m", "date": "", "tier": {"id": 24.0}, "rr": 56, "elo": 2456})")));

    // The player is on Blue, so the score reads 7 to 13 with the own team first. Shots that are
    // not named count as 0.
    EXPECT_EQ(
        parse_api_stored_matches(
            value(R"({"meta": {"id": "m", "started_at": "", "map": "Ascent"}, "teams": {"red": 13, "blue": 7},
                                                 "stats": {"puuid": "p", "team": "Blue", "kills": 20, "shots": {"body": 2}}})")),
        (records::StoredMatch{
            .match_id = "m", .puuid = "p", .team_score = {{7, 13}}, .kda = {20.0}, .shots = {0, 2, 0}}));
    EXPECT_FALSE(parse_api_stored_matches(
        value(R"({"meta": {"id": "m", "started_at": 1}, "stats": {"puuid": "p"}})")));
}

} // namespace
} // namespace quorvine::account
