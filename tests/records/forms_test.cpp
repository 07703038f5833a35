#include "records/attribution.hpp"
#include "records/match_data.hpp"
#include "records/match_record.hpp"
#include "records/owners.hpp"
#include "records/rank_history.hpp"
#include "records/stored_match.hpp"
#include "records/ui_prefs.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

// These texts pin the forms of the files on players' disks.
namespace quorvine::records {
namespace {

using test::error_of;
using test::must;
using testing::HasSubstr;

template <class T>
void expect_rewritten(std::string_view read, std::string written) {
    std::erase_if(written, [](char c) { return c == ' ' || c == '\n'; });
    const T record = must(json::parse<T>(read));
    EXPECT_EQ(json::to_compact(record), written);
    EXPECT_EQ(must(json::parse<T>(json::to_pretty(record))), record);
}

template <class T>
void expect_unchanged(const std::string& text) {
    expect_rewritten<T>(text, text);
}

TEST(Forms, MatchRecord) {
    expect_unchanged<MatchRecord>(R"({
        "source": "public", "match_id": "m", "recording_path": "C:\\録画\\a.mp4", "record_started_at": "s",
        "record_stopped_at": "e", "duration_sec": 60.0, "size_bytes": 5, "match_map": "/Map", "queue_id": "hurm",
        "events": [{"t": 1.5, "kind": "assist", "hs": true}],
        "stats": {"kills": 1, "deaths": 2, "headshot_kills": 1, "headshot_kill_rate": 0.5,
                  "max_multikill": 3, "multikills": 4},
        "rounds": [{"n": 1, "buy": [0.0, 30.0], "start": 1.0, "start_in_match": 2.0, "side": "attack",
                    "ally_before": 0, "enemy_before": 1, "kills": 1, "deaths": 0, "first": "kill",
                    "result": "win", "note": null}],
        "buy_phases": [],
        "round_summary": {"rounds": 1, "won": 2, "lost": 3, "first_kills": 4, "first_deaths": 5, "by_side": {
            "attack": {"won": 1, "lost": 2, "kills": 3, "deaths": 4, "rounds": 5},
            "defense": {"won": 0, "lost": 0, "kills": 0, "deaths": 0, "rounds": 0}, "overtime": 1}},
        "result": {"outcome": "win", "ally": 13, "enemy": 9, "kda": null},
        "clips": [{"file": "c", "t": 2.0, "start": 1.0, "end": 3.0, "kills": 2, "headshots": 1}],
        "api_summary": {"a": 1}, "api_offset": -2.5, "api": [],
        "Source": 1, "mid_match": null})");
    expect_rewritten<MatchRecord>(
        R"({"z": 1, "api": null, "events": [[2, "kill"]], "rounds": [{"n": 1, "kills": 0, "deaths": 0}]})",
        R"({"events": [{"t": 2.0, "kind": "kill", "hs": false}],
            "rounds": [{"n": 1, "side": null, "kills": 0, "deaths": 0, "first": null, "result": null}], "z": 1})");
    EXPECT_THAT(error_of(parse_match_record("[]")), HasSubstr("expected struct MatchRecord"));
    EXPECT_THAT(error_of(parse_match_record(R"({"result": [null, null, null]})")),
                HasSubstr("struct ResultRead with 4 elements"));
}

TEST(Forms, MatchData) {
    expect_unchanged<MatchData>(R"({
        "match_id": "m", "map": "Split", "mode": "Competitive", "queue": "q", "season_id": "s", "game_start": -1,
        "game_length_sec": 1800.5, "rounds_played": 1,
        "players": [{"puuid": "p", "is_self": true, "team": "red", "agent": "Jett", "name": "n", "tag": "t",
                     "rank_tier": 1, "score": 2, "kills": 3, "deaths": 4, "assists": 5, "headshots": 6,
                     "bodyshots": 7, "legshots": 8, "damage_made": 9, "damage_received": 10, "party_id": "x"}],
        "teams": [{"team": "red", "has_won": true, "rounds_won": 13, "rounds_lost": null}],
        "kills": [{"round": 0, "time_in_match_ms": 2, "time_in_round_ms": 1, "killer": "p", "victim": null,
                   "assistants": [], "weapon": "Vandal",
                   "details": {"killer_team": "Red", "headshot": true, "distance_m": 1.25, "source_index": 0}}],
        "rounds": [{"winning_team": "Red", "planted_by_team": null, "end_type": "Eliminated",
                    "round_start_in_match_ms": 1, "self_first_event": "kill", "self_clutch": 0,
                    "player_details": [{"puuid": "p", "damage": 1, "weapon": null, "loadout_value": 800}]}],
        "details": {"damage": {"p": {"made": 1, "received": null}}, "mode_queue": null},
        "self_derived": {"match_place": 1, "team_place": 2, "kast_rounds": 3}})");
    expect_rewritten<MatchData>(
        R"(["m", null, null, null, null, null, null, 0, [["p"]], [], [], [{"dropped": 1}]])",
        R"({"match_id": "m", "map": null, "mode": null, "queue": null, "season_id": null, "game_start": null,
            "game_length_sec": null, "rounds_played": 0, "players": [{"puuid": "p"}], "teams": [], "kills": [],
            "rounds": [{"winning_team": null, "planted_by_team": null, "end_type": null}]})");
}

TEST(Forms, StoredMatchesAndRankHistory) {
    expect_unchanged<std::vector<StoredMatch>>(R"([{
        "match_id": "m", "puuid": "p", "started_at": "s", "mode": "a", "map": "b", "agent": "c", "season_id": null,
        "team_score": [13, 9], "kda": [12.0, null, 3.0], "rank_tier": 14, "score": 1.0, "shots": [1, 2, 3],
        "damage_made": 2.0, "damage_received": null}])");
    expect_unchanged<RankHistory>(R"({"checked_at": null, "tried_at": "t", "points": [{
        "match_id": "m", "date": "d", "tier": 14, "rr": -5, "change": null, "elo": 1100, "season_id": null,
        "placement": false, "protected": true}]})");
}

TEST(Forms, Attributions) {
    expect_unchanged<AttributionFile>(R"({"version": 2, "authority": "rso", "entries": {"r": {
        "recording_id": "r", "authority": "community", "commit_state": "tentative",
        "match_link": {"log_match_id": "l", "confirmed_match_id": "m", "status": "pending_review",
                       "candidate_match_ids": ["b", "a"]},
        "accounts": {
            "a": {"participation": {"status": "participant", "match_id": "m", "checked_at": 1},
                  "pov": {"status": "verified", "offset_sec": 1.5, "matched_events": 2, "total_targets": 3,
                          "mean_residual_sec": 0.25}},
            "b": {"participation": {"status": "not_participant", "match_id": "m", "checked_at": 1},
                  "pov": {"status": "mismatch", "matched_events": 2, "total_targets": 3}},
            "c": {"participation": {"status": "match_not_found", "match_id": "m", "tries": 1, "next_retry_at": 2},
                  "pov": {"status": "insufficient_evidence", "reason": "unreadable_video", "total_targets": 0}},
            "d": {"participation": {"status": "not_found_exhausted", "match_id": "m", "tries": 1},
                  "pov": {"status": "pending"}},
            "e": {"participation": {"status": "transient_error", "code": "c", "tries": 1, "next_retry_at": 2},
                  "pov": {"status": "pending"}}}}}})");
    expect_rewritten<AttributionEntry>(
        R"({"recording_id": "r", "authority": "rso", "commit_state": "committed", "accounts": {"a": {}}})",
        R"({"recording_id": "r", "authority": "rso", "match_link": {"status": "unlinked"},
            "accounts": {"a": {"participation": {"status": "unknown"}, "pov": {"status": "pending"}}}})");
    for (const char* reason : {"3", R"({"missing_match_data": {}})"})
        expect_rewritten<PovCheck>(
            fmt::format(R"(["insufficient_evidence", {}, 0])", reason),
            R"({"status": "insufficient_evidence", "reason": "missing_match_data", "total_targets": 0})");
}

TEST(Forms, OwnersAndPreferences) {
    expect_rewritten<OwnersFile>(
        R"([1, {"b": {"owner": null}, "a": {"owner": "u", "failed_users": {"v": ["y", "x", "y"]}}}])",
        R"({"version": 1, "recordings": {"a": {"owner": "u", "failed_users": {"v": ["x", "y"]}}, "b": {}}})");
    EXPECT_THAT(error_of(parse_owners_file("{}")), HasSubstr("missing field `version`"));

    expect_unchanged<UiPrefs>(
        R"({"favorite": ["b", "b"], "imported": ["a"], "season_id": "all", "season_follow": false, "theme": "light"})");
    expect_rewritten<UiPrefs>(R"({"season_id": null, "scope_generation": 3})",
                              R"({"favorite": [], "imported": [], "season_follow": true, "theme": "dark"})");
}

} // namespace
} // namespace quorvine::records
