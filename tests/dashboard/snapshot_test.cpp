/*
 * Checks the dashboard as a whole: which matches appear, in what order, and where their figures
 * come from. A match can be known from full match data, from recordings and from stored rows, and
 * the tests set these against each other to show which source is preferred. Others cover missing
 * or malformed values, the acts, the rank history and numbers at the edge of their types. Each
 * test fills the fixture's `input` and reads the snapshot, often several times with the input
 * changed in between.
 */
#include "fixture.hpp"

#include <limits>

namespace quorvine::dashboard {
namespace {

using SnapshotTest = DashboardTest;
using records::StoredMatch;

TEST_F(SnapshotTest, AnEmptyLibraryShowsOnlyTheActs) {
    // Compares the raw text, so the build and the ready-made empty dashboard must agree byte for
    // byte.
    EXPECT_EQ(snapshot_text(), json::to_compact(empty_dashboard()));
    const json::Value built = snapshot();
    expect_members(
        built, R"({"clips": [], "matches": [], "rank": {"checkedAt": null, "points": [], "triedAt": null}})");
    EXPECT_EQ(built["seasons"][0],
              from_json(R"({"id": "3f61c772-4560-cd3f-5d3f-a7ab5abda6b3", "name": "E1 ACT I",
        "start": "2020-06-01T07:00:00Z", "end": "2020-08-04T00:00:00Z"})"));
}

TEST_F(SnapshotTest, EachMatchIsShownOnceFromItsBestSourceAndNewestFirst) {
    // Five recordings compete for "m1". "best" wins step by step: it has a video, it has an
    // offset, it is longer than "short", and it has a start date, which "older" lacks.
    input.match_data = {small_match(), small_match()};
    input.match_data[1].match_id = "undated";
    input.match_data[1].game_start.reset();
    add_record("unplayable", R"({"match_id": "m1", "api_offset": 1, "duration_sec": 900})");
    add_playable("unplaced", R"({"match_id": "m1", "duration_sec": 900})");
    add_playable("short", R"({"match_id": "m1", "api_offset": 1, "duration_sec": 10})");
    add_playable("older", R"({"match_id": "m1", "api_offset": 1, "duration_sec": 20})");
    add_playable(
        "best",
        R"({"match_id": "m1", "api_offset": 1, "duration_sec": 20, "record_started_at": "2025-01-08"})");
    add_record("no-date", R"({"match_id": "undated"})");
    // In UTC this is 23:59:59 on 7 January, one second before "m1" starts, which puts it directly
    // below.
    add_record("earlier", R"({"match_id": "m2", "record_started_at": "2025-01-08T08:59:59+09:00"})");
    // This source is left out of the list altogether.
    add_record("foreign", R"({"source": "insights"})");
    // "m1" and "m2" are already covered by better sources, and the repeated "m3" must give one
    // row.
    for (const char* id : {"m1", "m2", "m3", "m3"})
        input.stored_matches.push_back({id, "me", "2025-02-01T00:00:00Z"});
    // Rows of another player and custom games are not listed.
    input.stored_matches.push_back({"theirs", "other", "2025-02-01T00:00:00Z"});
    input.stored_matches.push_back({"private", "me", "2025-02-01T00:00:00Z", "Custom Game"});

    const json::Value matches = snapshot()["matches"];
    // The match data of "undated" has no start time, so its recording is shown instead, under the
    // recording's own id. Entries without a date come last.
    EXPECT_EQ(column(matches, "id"), R"(["m3","m1","earlier","no-date"])");
    EXPECT_EQ(column(matches, "recordingId"), R"([null,"best","earlier","no-date"])");

    input.puuid.clear();
    // Empty ids on both sides must not count as a match: being signed out shows neither match data
    // nor stored rows.
    input.match_data[0].players[0].puuid = input.stored_matches[2].puuid = "";
    // Without match data the recordings of "m1" are no longer merged. Those without a date keep
    // the order in which they were added.
    EXPECT_EQ(column(snapshot()["matches"], "id"),
              R"(["best","earlier","unplayable","unplaced","short","older","no-date"])");
}

TEST_F(SnapshotTest, ASummaryPrefersOnlineFiguresToThoseReadFromTheVideo) {
    add_record("r",
               R"({"match_id": "m", "record_started_at": "2019-01-01 09:00:00.25+09:00", "duration_sec": 60,
        "match_map": "/Game/Maps/Ascent/Ascent", "queue_id": "hurm",
        "result": {"outcome": "win", "ally": 13, "enemy": 2, "kda": "12/5/7"},
        "api_summary": {"map": "バインド", "agent": "ジェット", "score": [13, 13.0], "won": false, "kills": null,
          "deaths": 9, "acs": 201.5, "adr": 140, "headshot_rate": 0.125, "shots": {"head": 1}, "weapons": [1]}})");
    // Online values win one by one. The explicit null for kills hides the 12 from the video, 9
    // deaths replace 5, and the assists, absent online, come from the video as 7. The map goes the
    // other way: the recording's own `match_map` beats the summary's. 13 and 13.0 are equal and
    // make a draw, and a rate of 0.125 becomes 12.5 and then 12. The season is null because 2019
    // lies before the first act.
    EXPECT_EQ(snapshot()["matches"][0],
              from_json(R"({"id": "r", "matchId": "m", "length": 60.0, "season": null,
        "fullDate": "2019-01-01T00:00:00.250000+00:00", "map": "アセント", "agent": "ジェット",
        "mode": "チームデスマッチ", "score": [13, 13.0], "won": false, "draw": true, "kda": [null, 9, 7],
        "acs": 201.5, "adr": 140, "hs": 12, "shots": {"head": 1}, "weapons": [1],
        "recordingId": "r", "recordingDeletable": false, "recording": null, "poster": null})"));
}

// A recording whose video the clean-up has removed already, while the rest of its removal waits for a later
// pass, has nothing left that the player's button could delete.
TEST_F(SnapshotTest, OnlyARecordingOfOurOwnWhoseVideoIsThereMayBeDeleted) {
    const struct {
        const char* record;
        bool has_video;
        bool deletable;
    } cases[] = {
        {R"({"source": "public"})", true, true},
        {R"({"source": "public"})", false, false},
        {R"({"source": "public", "recording_path": "gone.mp4"})", false, false},
        {R"({"source": "medal"})", true, false},
        {"{}", true, false},
    };
    for (const auto& [record, has_video, deletable] : cases) {
        // Leaves one recording per case, so index 0 is the one under test.
        input.recordings.clear();
        if (has_video) {
            add_playable("r", record);
        } else {
            records::MatchRecord& added = add_record("r", record);
            // A record that names a path gets one in the scratch folder where no file exists. One
            // without a path stays so, which covers both ways of having no video.
            if (added.recording_path)
                added.recording_path = to_utf8(folder / "removed.mp4");
        }
        expect_members(snapshot()["matches"][0],
                       deletable ? R"({"recordingDeletable": true})" : R"({"recordingDeletable": false})");
    }
}

TEST_F(SnapshotTest, ASummaryFallsBackOnWhatIsLeft) {
    // These counts step in for parts of the kda text that cannot be used. They hold no assists, so
    // that figure stays null.
    const std::string stats = R"("stats": {"kills": 3, "deaths": 4, "max_multikill": 0, "multikills": 0})";
    // "12/5" has too few parts and is dropped whole, while in "12/+5/4294967296" only the bad
    // parts are: the sign is refused, and the last number is one more than 32 bits hold. Wrong
    // types are passed over too: a score of one entry, a `won` of 1, and a "13" given as text,
    // which makes no draw with the number 13. The rate 0.375 is 37.5 and goes to the even 38.
    const std::pair<std::string, std::string_view> cases[] = {
        {R"({"api_summary": [1], "record_started_at": "soon"})",
         R"({"fullDate": "", "length": null, "map": "マップ不明", "agent": "不明", "mode": "不明", "won": null,
             "score": [null, null], "draw": false, "kda": [null, null, null], "hs": null, "weapons": []})"},
        {R"({"result": {"kda": "12/5"}, )" + stats + "}", R"({"kda": [3, 4, null]})"},
        {R"({"result": {"kda": "12/+5/4294967296"}, )" + stats + "}", R"({"kda": [12, 4, null]})"},
        {R"({"result": {"outcome": "lose", "ally": 6}, "api_summary": {"score": [13], "won": 1}})",
         R"({"score": [6, null], "won": false})"},
        {R"({"result": {"outcome": "draw"}, "api_summary": {"score": [13, "13"]}})",
         R"({"draw": false, "won": null})"},
        {R"({"queue_id": "Competitive", "match_map": "?", "api_summary": {"map": "バインド", "headshot_rate": 0.375}})",
         R"({"mode": "Competitive", "map": "バインド", "hs": 38})"},
    };
    for (const auto& [record, expected] : cases) {
        input.recordings.clear();
        add_record("r", record);
        expect_members(snapshot()["matches"][0], expected);
    }
}

TEST_F(SnapshotTest, AStoredRowHasAveragesOnlyWhereRoundsWerePlayed) {
    // The score 13 to 7 gives 20 rounds, so the averages are 5010 / 20 = 250.5, 2550 / 20 = 127.5
    // and (2550 - 2600) / 20 = -2.5. Each half goes to the even side: 250, 128 and -2.
    const StoredMatch full{"m",   "me",      "2025-02-01T09:00:00+09:00", "Spike Rush", "Ascent", "Jett",
                           "act", {{13, 7}}, {17, 12, std::nullopt},      27,           5010,     {1, 6, 1},
                           2550,  2600};
    const auto row_with = [&](const std::function<void(StoredMatch&)>& change) {
        // Starts again from the full row, so changes do not add up from one check to the next.
        input.stored_matches = {full};
        change(input.stored_matches[0]);
        return snapshot()["matches"][0];
    };
    EXPECT_EQ(row_with([](auto&) {}),
              from_json(R"({"id": "m", "stored": true, "length": null, "season": "act",
        "fullDate": "2025-02-01T00:00:00+00:00", "map": "アセント", "agent": "ジェット", "mode": "スパイクラッシュ",
        "score": [13, 7], "won": true, "draw": false, "kda": [17.0, 12.0, null], "rank": "レディアント",
        "acs": 250, "adr": 128, "dd": -2, "hs": 12, "shots": {"head": 1, "body": 6, "leg": 1}})"));
    // A deathmatch has no winning side and no averages, whatever the case of its name. The team
    // variant below loses only the averages.
    expect_members(row_with([](auto& match) { match.mode = "DEATHMATCH"; }), R"({"won": null, "acs": null})");
    expect_members(row_with([](auto& match) { match.mode = "Team Deathmatch"; }),
                   R"({"won": true, "acs": null})");
    // One round is too few for an average, though the result still stands.
    expect_members(row_with([](auto& match) { match.team_score = {1, 0}; }), R"({"won": true, "adr": null})");
    expect_members(row_with([](auto& match) {
                       match.team_score = {6, 6};
                   }),
                   R"({"won": false, "draw": true})");
    // Zero damage counts as not recorded, so the figures built on it are null instead of 0 and
    // -130. The score is unaffected.
    expect_members(row_with([](auto& match) { match.damage_made = 0; }),
                   R"({"acs": 250, "adr": null, "dd": null})");
    expect_members(
        row_with([](auto& match) {
            // Only the two ids remain, and each absent value must fall back without a division by
            // zero rounds.
            match = {"m", "me"};
        }),
        R"({"score": [null, null], "won": null, "hs": null, "shots": null, "map": "マップ不明", "agent": "不明"})");
}

TEST_F(SnapshotTest, AnEntryWithoutAnActTakesThatOfItsStoredMatchOrItsDate) {
    // An act includes its start and excludes its end. The first one has an end that is no date; it
    // must be skipped, or it could claim January ahead of "first".
    const game::Season acts[] = {{"broken", "", "2025-01-01", "later"},
                                 {"first", "", "2025-01-01", "2025-02-01"},
                                 {"second", "", "2025-02-01", "2025-03-01"}};
    input.seasons = acts;
    input.match_data = {small_match()};
    // The match's own act wins over the "stored" one of its row.
    input.match_data[0].season_id = "own";
    add_record("after", R"({"record_started_at": "2025-03-01T00:00:00Z"})");
    add_record("at-start", R"({"record_started_at": "2025-02-01T00:00:00Z"})");
    add_record("at-end", R"({"record_started_at": "2025-01-31T23:59:59.999Z", "match_id": "m2"})");
    add_record("undated", R"({"match_id": "m3"})");
    // The row of "m2" belongs to another player, so the date decides there. The custom game "m3"
    // is not listed as a row, yet it still lends its act to the undated recording.
    input.stored_matches = {{.match_id = "m1", .puuid = "me", .season_id = "stored"},
                            {.match_id = "m2", .puuid = "other", .season_id = "theirs"},
                            {.match_id = "m3", .puuid = "me", .mode = "custom", .season_id = "stored"}};
    EXPECT_EQ(column(snapshot()["matches"], "season"), R"([null,"second","first","own","stored"])");
}

TEST_F(SnapshotTest, RankPointsAreNamedAndNewestFirst) {
    // The input runs from oldest to newest and must come out reversed. Tier 2 has no rank name,
    // and the values left out of "a" show as 0, null or false.
    input.rank_history = {
        "then", "now", {{"a", "2025-01-01", 2}, {"b", "2025-01-02", 26, 55, -18, 2355, "act", false, true}}};
    EXPECT_EQ(snapshot()["rank"], from_json(R"({"checkedAt": "then", "triedAt": "now", "points": [
        {"match": "b", "date": "2025-01-02", "rank": "イモータル 3", "rr": 55, "change": -18, "elo": 2355,
         "season": "act", "placement": false, "protected": true},
        {"match": "a", "date": "2025-01-01", "rank": null, "rr": 0, "change": null, "elo": 0,
         "season": null, "placement": false, "protected": false}]})"));
}

// Mostly for the sanitizers.
TEST_F(SnapshotTest, ExtremeValuesSaturate) {
    using Whole = std::numeric_limits<std::int64_t>;
    using Real = std::numeric_limits<double>;
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();

    records::MatchData& match = input.match_data.emplace_back(small_match());
    // No calendar date can hold this time, so the date must come out empty.
    match.game_start = Whole::min();
    // The sum of the three needs more than 32 bits. Equal parts give 33 %, which a wrapped sum
    // would not.
    match.players[1].headshots = match.players[1].bodyshots = match.players[1].legshots = most;
    // Copied after the change above, so the signed-in player is listed twice with the same extreme
    // counts.
    match.players.push_back(match.players[1]);
    for (std::size_t index = 0; records::KillData & kill : match.kills) {
        // The first kill gets the largest time, the second the smallest, and so on. The complement
        // puts the other extreme on the round's clock, so subtracting one clock from the other
        // would overflow.
        kill.time_in_match_ms = ++index % 2 == 0 ? Whole::min() : Whole::max();
        kill.time_in_round_ms = ~kill.time_in_match_ms;
    }
    // Points far beyond the four listed rounds, and adding one to it would wrap to 0 in 32 bits.
    match.kills.emplace_back(kill_at(0, "me", "foe1")).round = most;
    // The two scores overflow when added to count the rounds, and the damage difference exceeds
    // the range of a double.
    input.stored_matches = {{.match_id = "s",
                             .puuid = "me",
                             .team_score = {{Whole::max(), Whole::max()}},
                             .score = Real::max(),
                             .damage_made = -Real::max(),
                             .damage_received = Real::max()}};
    const std::string clip = to_utf8(folder.write("clips/a.mp4", ""));

    // Zero, both finite limits, infinity and NaN each go through offset, duration, events and
    // clips.
    for (const double extreme : {0.0, Real::max(), -Real::max(), Real::infinity(), Real::quiet_NaN()}) {
        input.recordings.clear();
        // The first recording belongs to "m1" and is placed in its match; the second stands alone.
        for (const char* record :
             {R"({"match_id": "m1", "range": [-1e308, 1e308]})", R"({"range": [null, {}]})"}) {
            auto& added = add_playable(std::to_string(input.recordings.size()), record);
            added.api_offset = added.duration_sec = extreme;
            added.events = {{extreme, "kill"}, {1, "death"}};
            // The clip's bounds have opposite signs, so its range also runs backwards for some of
            // these values.
            added.clips = {{clip, extreme, -extreme, extreme, most, most}};
            added.extra["medal_clips"] = json::Array{json::Array{clip, "", extreme, Real::max(), nullptr}};
        }
        const json::Value matches = snapshot()["matches"];
        expect_members(matches[0], R"({"fullDate": "", "hs": 33, "kast": 75})");
        // None of the entries has a date, and the stored row comes third. Its average and
        // difference must stop at the limits of a signed 64-bit number, as converting a larger
        // double to an integer is undefined.
        expect_members(matches[2], R"({"acs": 9223372036854775807, "dd": -9223372036854775808})");
    }
}

} // namespace
} // namespace quorvine::dashboard
