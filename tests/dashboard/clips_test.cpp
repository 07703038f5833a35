/*
 * Builds recordings and one match in a scratch folder, turns them into the dashboard's JSON with
 * snapshot(), and compares the clip list and the links into recordings with literal values. Match
 * data, records and files are state of the fixture, so a test sets them up first and then takes
 * the snapshot. Several tests change a record or add a file and take another snapshot, which must
 * show the change. Expected times are seconds in the recording: match time plus the record's
 * api_offset.
 */
#include "fixture.hpp"
#include "support/mp4_boxes.hpp"

namespace quorvine::dashboard {
namespace {

using test::box;
using test::words;

/// 12.5 seconds long by its header, with a keyframe every 2.001 seconds.
std::string small_video() {
    // The stts words are version and flags, one entry, then 500 samples of 2001 ticks at 1000
    // ticks a second. With no stss box each sample counts as a sync sample, so keyframes fall at
    // 0, 2.001, 4.002 and so on.
    return box("moov", test::timing_box("mvhd", 1000, 12'500) +
                           test::track_box("vide", test::timing_box("mdhd", 1000),
                                           box("stts", words({0, 1, 500, 2001}))));
}

class ClipsTest : public DashboardTest {
protected:
    // The expected values below rest on this match's kills at 33 s and 53 s in round 1 and at 120
    // s in round 2.
    ClipsTest() { input.match_data = {small_match()}; }

    records::Clip cut_clip(std::string_view file, double t, double start, double end) const {
        // The file is empty but exists, which is enough for a clip to be listed. The last two
        // values come out as the clip's kills and headshots.
        return {to_utf8(folder.write(file, "")), t, start, end, 2, 1};
    }

    json::Value medal_clip(std::string_view file, std::string_view uuid, double offset,
                           double duration) const {
        return json::Object{{"file", to_utf8(folder.write(file, ""))},
                            {"uuid", uuid},
                            {"offset", offset},
                            {"duration", duration}};
    }
};

TEST_F(ClipsTest, EachRoundWithAKillIsAScene) {
    add_playable(
        "r 1", R"({"match_id": "m1", "source": "public", "api_offset": 12.5, "game_window_capture": true})");
    folder.write("thumbs/r 1.jpg", "");
    // The name carries the first kill's time in hundredths of a second: 33 + 12.5 = 45.50 gives
    // 4550. Round 2 has no such file, so its poster is null.
    folder.write("thumbs/highlights/r 1_4550.jpg", "");
    const json::Value built = snapshot();

    // A scene runs from 5 s before its first kill to 3 s after its last: kills at 45.5 and 65.5
    // give 40.5 to 68.5. Marks and skips count from the scene's start, so the skip runs from 3 s
    // after one kill (8) to 5 s before the next (20).
    EXPECT_EQ(built["clips"], from_json(R"([
      {"id": "r 1:round-1", "match": "m1", "kind": "auto", "title": "アセントで2キル", "kills": 2, "hs": 1,
       "fk": false, "side": "attack", "clutch": "1v2", "weapon": "ヴァンダル", "roundNum": 1, "length": 28,
       "video": "/video/r%201", "poster": "/highlight-thumb/r%201/4550", "start": 40.5, "end": 68.5,
       "sourceTime": 40.5, "thumbTime": 45.5, "source": "/recordings?match=r+1&t=40.50", "skips": [[8.0, 20.0]],
       "marks": [{"t": 5.0, "type": "kill", "label": "オーメンをヴァンダルで（HS）"},
                 {"t": 25.0, "type": "kill", "label": "ソーヴァをヴァンダルで"}]},
      {"id": "r 1:round-2", "match": "m1", "kind": "auto", "title": "アセントで1キル", "kills": 1, "hs": 0,
       "fk": true, "side": "attack", "clutch": null, "weapon": "Spear", "roundNum": 2, "length": 8,
       "video": "/video/r%201", "poster": null, "start": 127.5, "end": 135.5,
       "sourceTime": 127.5, "thumbTime": 132.5, "source": "/recordings?match=r+1&t=127.50", "skips": [],
       "marks": [{"t": 5.0, "type": "kill", "label": "ソーヴァをSpearで"},
                 {"t": 7.0, "type": "death", "label": "オーメンにやられた"}]}])"));

    const json::Value& match = built["matches"][0];
    expect_members(match, R"({"recordingId": "r 1", "recordingDeletable": true, "poster": "/thumb/r%201",
        "recording": "/recordings?match=r+1",
        "tacticalRecording": {"offset": 12.5, "start": 0.0, "end": null, "windowCapture": true}})");
    expect_members(match["roundList"][0], R"({"recording": "/recordings?match=r+1&t=22.38"})");
    EXPECT_FALSE(match["roundList"][3].find("recording"));
    expect_members(match["review"]["micro"]["scenes"][0],
                   R"({"recording": "/recordings?match=r+1&t=217.50"})");
    expect_members(match["review"]["macro"]["scenes"][0],
                   R"({"recording": "/recordings?match=r+1&t=37.50"})");
}

TEST_F(ClipsTest, OnlyGapsOfMoreThanTwelveSecondsAreSkipped) {
    // The gaps are 12, 13 and 1 s, and only the 13 s one is cut. The scene starts at 95, so the
    // kills at 112 and 125 are marks 17 and 30, and the skip is 17 + 3 to 30 - 5.
    input.match_data[0].kills = {kill_at(100'000, "me", "foe1"), kill_at(112'000, "me", "foe1"),
                                 kill_at(125'000, "me", "foe2"), kill_at(126'000, "me", "foe2")};
    // Phantom gets two of the four kills, so the expected weapon also pins that such a tie goes to
    // the weapon of the first kill.
    input.match_data[0].kills[1].weapon = input.match_data[0].kills[2].weapon = "Phantom";
    add_playable("r", R"({"match_id": "m1", "api_offset": 0})");
    expect_members(snapshot()["clips"][0], R"({"skips": [[20.0, 25.0]], "weapon": "ヴァンダル"})");
}

TEST_F(ClipsTest, TheRangeOfARecordingBoundsItsScenesAndLinks) {
    add_playable("a b/ü", R"({"match_id": "m1", "api_offset": -10, "range": [41, 111.5]})");
    const json::Value built = snapshot();
    // With the offset of -10 the kills fall at 23, 43 and 110. The first lies before the range and
    // is dropped; the second would start at 38 and is held to 41, and the third would end at 113
    // and is held to 111.5.
    EXPECT_EQ(column(built["clips"], "start"), "[41.0,105.0]");
    EXPECT_EQ(column(built["clips"], "end"), "[46.0,111.5]");
    expect_members(built["clips"][0], R"({"kills": 1, "video": "/video/a%20b%2F%C3%BC",
        "source": "/recordings?match=a+b%2F%C3%BC&t=41.00"})");
    EXPECT_EQ(column(built["matches"][0]["review"]["macro"]["scenes"], "recording"),
              R"([null,"/recordings?match=a+b%2F%C3%BC&t=105.00",null])");
    // A round's link is held at zero but not to the range: the round starts slightly before the
    // recording does, and its link still says 0.00 rather than 41.
    expect_members(built["matches"][0]["roundList"][0],
                   R"({"recording": "/recordings?match=a+b%2F%C3%BC&t=0.00"})");
}

TEST_F(ClipsTest, HiddenRoundsStayHiddenAndCutClipsStandInOnlyForAMissingVideo) {
    auto& record =
        add_playable("r", R"({"match_id": "m1", "api_offset": 0, "hidden_round_clips": [1, "2", 2.5]})");
    record.clips = {cut_clip("clips/a.mp4", 33, 28, 36)};
    EXPECT_EQ(column(snapshot()["clips"], "id"), R"(["r:round-2"])");
    record.extra["hidden_round_clips"] = json::Array{1, 2};
    EXPECT_EQ(column(snapshot()["clips"], "id"), "[]");

    // Once the video is missing, the cut clip appears although both rounds are hidden. Its id
    // holds its time of 33 s in hundredths.
    record.recording_path = to_utf8(folder / "gone.mp4");
    const json::Value built = snapshot();
    expect_members(built["clips"][0], R"({"id": "r:clip-3300", "weapon": "ヴァンダル", "source": null})");
    expect_members(built["matches"][0], R"({"recording": null, "recordingDeletable": false})");
}

TEST_F(ClipsTest, ACutClipBeginsAtTheKeyframeBeforeItsStart) {
    auto& record = add_playable("r", R"({"events": [{"t": 12, "kind": "death", "hs": false},
        {"t": 9.003, "kind": "kill", "hs": true}, {"t": 10, "kind": "assist", "hs": false}]})",
                                small_video());
    // The keyframe at 4.002 lies between the stored start and the unrounded one.
    record.clips = {cut_clip("elsewhere/a.mp4", 1, 0, 4),
                    {to_utf8(folder / "clips/gone.mp4")},
                    cut_clip("clips/b.mp4", 9.003, 4, 12.5),
                    cut_clip("clips/c.mp4", 20, 4, 4.2)};
    const json::Value clips = snapshot()["clips"];
    ASSERT_EQ(clips.items().size(), 2u);
    // Marks count from the keyframe, 9.003 - 4.002 = 5.001, and come in time order without the
    // assist. Kills are the clip's stored 2, not the single kill among the events, and the video
    // link uses the clip's index in the stored list, skipped entries included.
    EXPECT_EQ(clips[0], from_json(R"({"id": "r:clip-900", "match": "r", "kind": "auto", "title": "2キル",
        "kills": 2, "hs": 1, "fk": null, "side": null, "clutch": null, "weapon": null, "roundNum": null,
        "length": 8, "video": "/clip/r/2", "poster": null, "start": null, "end": null, "sourceTime": 4.0,
        "thumbTime": 9.003, "source": "/recordings?match=r&t=4.00",
        "marks": [{"t": 5.001, "type": "kill", "label": "キル（HS）"}, {"t": 7.998, "type": "death", "label": "デス"}]})"));
    // Here the start of 4 is not a rounded 20 - 5, so the keyframe before it is 2.001. The stored
    // 0.2 s is shown as a length of 1.
    expect_members(clips[1], R"({"length": 1, "source": "/recordings?match=r&t=2.00"})");
}

TEST_F(ClipsTest, TheLibrarysOwnCompilationComesBeforeAnImportedOne) {
    // The path "." exists but is a folder, so it yields no reel.
    auto& record = add_record("r", R"({"match_id": "m1", "imported_killreel": "."})");
    EXPECT_EQ(column(snapshot()["clips"], "id"), "[]");
    record.extra["imported_killreel"] = to_utf8(folder.write("old/reel.mp4", "damaged"));
    // An imported file that cannot be parsed is still listed, only without a length.
    expect_members(snapshot()["clips"][0], R"({"importedReel": true, "length": null})");
    folder.write("montages/killreel_r.mp4", small_video());
    EXPECT_EQ(snapshot()["clips"], from_json(R"([{"id": "r:reel", "match": "m1", "kind": "reel", "length": 12,
        "title": "アセントのキル集", "video": "/killreel/r", "poster": null, "marks": [], "source": null}])"));
}

TEST_F(ClipsTest, MedalClipsArePlacedOnTheMatchsTimeLine) {
    const json::Value spanning = medal_clip("Medal/Clips/Game/a.b.mp4", "クリップ456789", -33, 87);
    // Hiding both rounds leaves only the Medal clips in the list. They may be stored as objects or
    // as five-element arrays; the junk text, the four-element array and the entry whose file is
    // gone are dropped.
    add_playable("r", R"({"match_id": "m1", "api_offset": 12.5, "hidden_round_clips": [1, 2]})")
        .extra["medal_clips"] =
        json::Array{"junk", spanning, json::Array{spanning["file"], "", -300, 0.2, true},
                    json::Array{spanning["file"], "short", 0, 1},
                    json::Array{to_utf8(folder / "gone.mp4"), "gone", 0, 1, nullptr}};
    folder.write("Medal/Thumbnails/a.b.jpg", "");
    add_record("other", R"({"match_id": "m1"})").extra["medal_clips"] =
        json::Array{medal_clip("c.mp4", "u", -100, 10)};

    const json::Value clips = snapshot()["clips"];
    ASSERT_EQ(clips.items().size(), 3u);
    // The offset of -33 puts the clip's start at match time 33, which is 45.5 in the recording. It
    // lasts 87 s, so the kill at 120 falls exactly on its end and still counts. The id takes eight
    // characters of the uuid, not bytes, and the video index counts the junk entry.
    EXPECT_EQ(clips[0], from_json(R"({"id": "r:medal-クリップ4567", "match": "m1", "kind": "medal",
        "title": "アセントで3キル", "kills": 3, "hs": 0, "fk": false, "clutch": "1v2", "weapon": "ヴァンダル",
        "roundNum": 1, "side": "attack", "length": 87, "video": "/medal-clip/r/1", "poster": "/medal-thumb/r/1",
        "start": null, "end": null, "favorite": false, "sourceTime": 45.5, "thumbTime": 0.0,
        "source": "/recordings?match=r&t=45.50",
        "marks": [{"t": 0.0, "type": "kill", "label": "オーメンをヴァンダルで（HS）"},
                  {"t": 20.0, "type": "kill", "label": "ソーヴァをヴァンダルで"},
                  {"t": 87.0, "type": "kill", "label": "ソーヴァをSpearで"}]})"));
    // An empty uuid is replaced in the id by the entry's index.
    expect_members(clips[1], R"({"id": "r:medal-2", "title": "Medal のクリップ", "kills": 0, "roundNum": null,
        "weapon": null, "length": 1, "favorite": true})");
    // The record "other" has no playable video, so the link leads to the same match in "r", at 100
    // + 12.5.
    expect_members(clips[2], R"({"video": "/medal-clip/other/0", "poster": null, "sourceTime": null,
        "source": "/recordings?match=r&t=112.50"})");

    // A configured thumbnail folder replaces the one found beside the clips, so the first two
    // posters become null.
    input.media_folders.medal_thumbs = folder / "imported";
    folder.write("imported/c.jpg", "");
    EXPECT_EQ(column(snapshot()["clips"], "poster"), R"([null,null,"/medal-thumb/other/0"])");
}

} // namespace
} // namespace quorvine::dashboard
