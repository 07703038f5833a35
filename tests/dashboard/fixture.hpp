/*
 * Builds a dashboard from hand-made input and turns it into JSON that tests can compare. A test
 * fills `input` with recordings, match data or stored rows and writes any files into `folder`. It
 * then takes a snapshot, which runs the real build and parses its text back. Results are compared
 * whole with a literal, by a few named members, or by one member across a list.
 */
#pragma once

#include "dashboard/dashboard.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::dashboard {

template <class T = json::Value>
T from_json(std::string_view text) {
    return test::must(json::parse<T>(text));
}

/// Expects the members that `expected` names, whatever others there are.
inline void expect_members(const json::Value& actual, std::string_view expected,
                           std::source_location where = std::source_location::current()) {
    // The default argument is evaluated at the call, so a failure names the test's line instead of
    // this helper's.
    const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), expected);
    const auto members = from_json<json::Object>(expected);
    // Only the top level is lenient. A nested object or array must match in full, and an absent
    // key fails even where null is expected, because Pointee rejects a null pointer.
    for (const auto& [key, value] : members)
        EXPECT_THAT(actual.find(key), testing::Pointee(value)) << key;
}

/// One member of every item, as compact JSON.
inline std::string column(const json::Value& items, std::string_view key) {
    json::Array values;
    // An absent key reads as null here, so a column cannot tell the two apart. Stored rows have no
    // "recordingId", for example, and still show null in that column.
    for (const json::Value& item : items.items())
        values.push_back(item[key]);
    return json::to_compact(values);
}

/// A Vandal kill in the first round. Those whose names begin with "foe" are the Blue team.
inline records::KillData kill_at(std::int64_t ms, const std::string& killer, const std::string& victim) {
    // Both clocks get the same time. A test that needs them to differ, or needs another round,
    // changes the returned kill.
    return {.time_in_match_ms = ms,
            .time_in_round_ms = ms,
            .killer = killer,
            .victim = victim,
            .weapon = "Vandal",
            .details = records::KillDetails{.killer_team = killer.starts_with("foe") ? "Blue" : "Red"}};
}

/// Two against two over four rounds, small enough to work out by hand.
inline records::MatchData small_match() {
    // Several values disagree on purpose, so that a test shows which one counts. The first round's
    // kills are not in time order, "me" is on team "red" while the rounds say "Red", and the
    // damage of 510 under "details" stands against a `damage_made` of 1.
    return from_json<records::MatchData>(R"({
      "match_id": "m1", "map": "Ascent", "mode": "Competitive", "game_start": 1736294400,
      "game_length_sec": 380.5, "rounds_played": 4,
      "players": [
        {"puuid": "foe1", "team": "Blue", "agent": "Omen", "score": 600, "kills": 3, "deaths": 2, "assists": 0},
        {"puuid": "me", "team": "red", "agent": "Jett", "rank_tier": 14, "party_id": "p", "score": 1002,
         "kills": 3, "deaths": 2, "assists": 0, "headshots": 1, "bodyshots": 6, "legshots": 1,
         "damage_made": 1, "damage_received": 1},
        {"puuid": "foe2", "team": "Blue", "agent": "Sova", "kills": 1},
        {"puuid": "ally", "team": "Red", "agent": "Sage", "party_id": "p", "score": 1100, "damage_made": 250,
         "kills": 2, "deaths": 2, "assists": 1, "headshots": 10, "bodyshots": 30}],
      "teams": [{"team": "Blue", "has_won": true, "rounds_won": 9, "rounds_lost": 9},
                {"team": "Red", "has_won": false, "rounds_won": 2, "rounds_lost": 2}],
      "details": {"damage": {"me": {"made": 510, "received": 300}}},
      "kills": [
        {"round": 0, "time_in_match_ms": 53000, "time_in_round_ms": 43000, "killer": "me", "victim": "foe2",
         "assistants": [], "weapon": "Vandal", "details": {"killer_team": "Red", "headshot": false, "distance_m": 21.44}},
        {"round": 0, "time_in_match_ms": 30000, "time_in_round_ms": 20000, "killer": "foe1", "victim": "ally", "assistants": []},
        {"round": 0, "time_in_match_ms": 33000, "time_in_round_ms": 23000, "killer": "me", "victim": "foe1",
         "assistants": [], "weapon": "Vandal", "details": {"killer_team": "Red", "headshot": true, "distance_m": 10}},
        {"round": 1, "time_in_match_ms": 120000, "time_in_round_ms": 20000, "killer": "me", "victim": "foe2",
         "assistants": ["ally"], "weapon": "Spear"},
        {"round": 1, "time_in_match_ms": 122000, "time_in_round_ms": 21990, "killer": "foe1", "victim": "me", "assistants": []},
        {"round": 1, "time_in_match_ms": 136000, "time_in_round_ms": 36010, "killer": "foe1", "victim": "ally", "assistants": []},
        {"round": 2, "time_in_match_ms": 210000, "time_in_round_ms": 10000, "killer": "foe2", "victim": "me", "assistants": []},
        {"round": 2, "time_in_match_ms": 216000, "time_in_round_ms": 16000, "killer": "ally", "victim": "foe2",
         "assistants": [], "details": {"killer_team": "Red", "headshot": false}},
        {"round": 2, "time_in_match_ms": 220000, "time_in_round_ms": 20000, "killer": "ally", "victim": "foe1", "assistants": []}],
      "rounds": [
        {"winning_team": "Red", "planted_by_team": "Red", "end_type": "Eliminated", "round_start_in_match_ms": 9876,
         "player_details": [{"puuid": "ally", "damage": 1}, {"puuid": "me", "damage": 300, "weapon": "Vandal", "loadout_value": 800}]},
        {"winning_team": "Blue", "end_type": "Bomb defused", "player_details": [{"puuid": "me", "loadout_value": 3901}]},
        {"winning_team": "Red", "end_type": "Bomb detonated", "player_details": []},
        {"winning_team": "Blue", "end_type": "Round timer expired", "player_details": []}]
    })");
}

/// A library in a scratch folder, signed in as "me".
class DashboardTest : public testing::Test {
protected:
    /// The reference lasts until the next recording is added.
    records::MatchRecord& add_record(const std::string& id, std::string_view record = "{}") {
        return input.recordings.emplace_back(InputRecording{id, from_json<records::MatchRecord>(record)})
            .record;
    }

    records::MatchRecord& add_playable(const std::string& id, std::string_view record,
                                       std::string_view video = "") {
        records::MatchRecord& added = add_record(id, record);
        // The record is already in the list when the file is named, so the first video is 1.mp4.
        // After the recordings are cleared the numbering starts again, and a later video
        // overwrites the earlier file of that number.
        added.recording_path =
            to_utf8(folder.write(fmt::format("videos/{}.mp4", input.recordings.size()), video));
        return added;
    }

    std::string snapshot_text() const {
        // A new cache for each build, so no timing held in it carries over between snapshots.
        Mp4TimingCache probe;
        return json::to_compact(build_dashboard(input, probe));
    }

    json::Value snapshot() const {
        const std::string text = snapshot_text();
        json::Value value = from_json(text);
        // Parsing and printing again must give the same text, which ties the build to the key
        // order that the JSON library prints. A mismatch is reported but does not stop the test.
        EXPECT_EQ(text, json::to_compact(value)) << "the keys are out of order";
        return value;
    }

    json::Value detail_of(const records::MatchData& match) {
        // Replaces whatever match data was there but keeps the rest of `input`. Index 0 is this
        // match only while nothing newer is in the library.
        input.match_data = {match};
        return snapshot()["matches"][0];
    }

    // Must be declared before `input`, whose initializer builds its media folders from it.
    test::ScratchFolder folder;
    DashboardInput input{.media_folders = {folder / "thumbs", folder / "clips", folder / "montages"},
                         .puuid = "me"};
};

} // namespace quorvine::dashboard
