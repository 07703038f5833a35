/*
 * Checks how a recording lives on disk, from its JSON record and the choice of a stem to
 * finalising and the recovery that the next start runs. A recording grows as .recording.mp4 beside
 * a .recording.json live record, and finalising turns the pair into .mp4 and .json under the same
 * stem. The sweeping tests break one file operation after another, then run recovery without
 * faults and compare the folder's listing with the one that must result. Tests that touch the disk
 * use scratch folders of their own, so they share just the stem and the record built from it.
 */
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/fault_sweep.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <cmath>
#include <optional>

namespace quorvine::core {
namespace {

using platform::FileFaults;
using test::must;
using test::ScratchFolder;
using testing::ElementsAre;

// Spells the same second as started_at in live_record, without its milliseconds. The naming and
// recovery tests derive one from the other, so the two have to change together.
const std::string stem = "quorvine_2025-03-14_21-05-09";

// The file name follows own_stem while the start stays fixed, so a test can make a record that
// agrees with the files around it or, as with "other", one that does not.
RecordingMeta live_record(const std::string& own_stem = stem) {
    return {.file = own_stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09.123+09:00"};
}

// The whole text is compared, so key order, indentation and the explicit nulls belong to the form.
// The unset media_stamp and captured_by are left out altogether instead of being written as null.
TEST(RecordingMeta, HasThisFormOnDisk) {
    RecordingMeta record = live_record("a");
    // JSON has no NaN, so the writer has to put a number in its place: 0.0 in the text below.
    record.duration_sec = std::nan("");
    record.tracks = {{"ゲーム", true}};
    EXPECT_EQ(recording_meta_json(record), R"({
  "version": 1,
  "file": "a.mp4",
  "status": "録画中",
  "started_at": "2025-03-14T21:05:09.123+09:00",
  "duration_sec": 0.0,
  "mid_match": false,
  "game_window_capture": false,
  "match": {
    "id": null,
    "map": null,
    "mode": null,
    "loading_at": null,
    "ingame_at": null,
    "ended_at": null
  },
  "stop_reason": null,
  "encoder": null,
  "tracks": [
    {
      "label": "ゲーム",
      "recorded": true,
      "error": null
    }
  ],
  "frames": 0,
  "late_frames": 0,
  "error": null,
  "finalize_error": null
})");

    // NaN is unequal to itself and would fail the comparison after the round trip, so a duration
    // that a double holds exactly replaces it. The two fields that were left out above are filled
    // to take part as well.
    record.duration_sec = 12.5;
    record.media_stamp = {1, 2};
    record.captured_by = CapturedByUser{"u"};
    EXPECT_EQ(must(parse_recording_meta(recording_meta_json(record))), record);
    EXPECT_EQ(captured_by_to_value(record.captured_by), (json::Object{{"kind", "user"}, {"user_id", "u"}}));
}

/// The required keys, with a tail that each case may replace.
std::string
record_text(const std::string& tail = R"("match": {}, "tracks": [], "frames": 0, "late_frames": 0)") {
    // The tail follows a comma and so must hold at least one key. The duration is an integer on
    // purpose, and game_window_capture, media_stamp and captured_by are absent to show what they
    // read as by default.
    return R"({"version": 1, "file": "a.mp4", "status": "完了", "started_at": "s", "duration_sec": 12,
               "mid_match": false, "stop_reason": null, "encoder": null, "error": null, "finalize_error": null, )" +
           tail + "}";
}

// A record reads from an object by key or from an array by position, and both must give the same
// RecordingMeta.
TEST(RecordingMeta, ReadsBothFormsAndRefusesWhatTheyDoNotAllow) {
    const RecordingMeta plain = must(parse_recording_meta(record_text()));
    EXPECT_EQ(plain.duration_sec, 12.0);
    EXPECT_EQ(plain.captured_by, CapturedBy(CapturedByUnknown{}));
    EXPECT_FALSE(plain.game_window_capture || plain.media_stamp || plain.match.id);
    // frames is signed and takes -1, while late_frames refuses it in the table below. A null
    // media_stamp counts as absent, and the unknown key "later" is skipped with all that is nested
    // in it.
    EXPECT_EQ(
        must(parse_recording_meta(record_text(R"("match": {}, "tracks": [], "frames": -1, "late_frames": 0,
        "media_stamp": null, "later": {"x": [1, {}]})")))
            .frames,
        -1);
    // Holds all 17 elements but no closing bracket, so the same text can be ended properly or
    // carry an eighteenth element for the refused case.
    const std::string positional =
        R"([1, "a.mp4", "完了", null, "s", 12, false, ["user", "abc"], false, {}, null, null, [], 0, 0, null, null)";
    RecordingMeta by_position = must(parse_recording_meta(positional + "]"));
    EXPECT_EQ(by_position.captured_by, CapturedBy(CapturedByUser{"abc"}));
    // captured_by is the one field in which the two texts differ. Once it is evened out, a single
    // comparison covers all the others.
    by_position.captured_by = plain.captured_by;
    EXPECT_EQ(by_position, plain);

    // Each error is matched by its beginning, so the parser may add more after it. The array of
    // three elements is reported with length 4, so that number is not simply the count of elements
    // given.
    const std::pair<std::string, std::string> refused[] = {
        {R"({"file": "a.mp4"})", "missing field `version`"},
        {record_text(R"("tracks": [], "frames": 0, "late_frames": 0)"), "missing field `match`"},
        {record_text(R"("match": {}, "tracks": null, "frames": 0, "late_frames": 0)"),
         "invalid type: null, expected a sequence"},
        {record_text(R"("match": {}, "tracks": [{"label": "x"}], "frames": 0, "late_frames": 0)"),
         "missing field `recorded`"},
        {record_text(R"("match": {}, "tracks": [], "frames": 0, "late_frames": -1)"),
         "invalid value: integer `-1`, expected u64"},
        {record_text(R"("match": {}, "tracks": [], "frames": 1.0, "late_frames": 0)"),
         "invalid type: floating point `1.0`, expected i64"},
        {record_text(R"("match": {}, "tracks": [], "frames": 0, "late_frames": 0, "file": "b.mp4")"),
         "duplicate field `file`"},
        {record_text(R"("match": {}, "tracks": [], "frames": 0, "late_frames": 0, "captured_by": null)"),
         "invalid type: null"},
        {record_text(R"("match": {}, "tracks": [], "frames": 0, "late_frames": 0,
             "captured_by": {"kind": "user", "user_id": "a", "user_id": "b"})"),
         "duplicate field `user_id`"},
        {R"([1, "a.mp4", "完了"])", "invalid length 4, expected struct RecordingMeta with 17 elements"},
        {positional + ", null]", "trailing characters"},
    };
    for (const auto& [text, error] : refused)
        EXPECT_THAT(test::error_of(parse_recording_meta(text)), testing::StartsWith(error)) << text;
}

TEST(RecordingMeta, WhoCapturedItIsATaggedObjectOrAPair) {
    const std::pair<std::string, CapturedBy> read[] = {
        {R"({"kind": "logged_out", "user_id": "x"})", CapturedLoggedOut{}},
        {R"({"user_id": "x", "kind": "user"})", CapturedByUser{"x"}},
        {R"(["user", "abc"])", CapturedByUser{"abc"}},
        {R"(["logged_out"])", CapturedLoggedOut{}},
    };
    // The second check writes the value and reads it back, which must give the same value
    // whichever form it came from. The stray user_id of a logged_out object is dropped on reading.
    for (const auto& [text, captured_by] : read) {
        EXPECT_EQ(must(captured_by_from_value(must(json::parse(text)))), captured_by) << text;
        EXPECT_EQ(must(captured_by_from_value(captured_by_to_value(captured_by))), captured_by) << text;
    }
    // The tag is matched with its case, and a user needs an id in either form. An array is
    // stricter than an object about extras: ["logged_out", 1] is refused, though the object above
    // may carry a needless key.
    for (const char* text : {R"({"kind": "user"})", R"({"kind": "User"})", R"({"kind": 2})", R"(["user"])",
                             R"(["logged_out", 1])", "[]", R"("user")", "1", "true", "null"})
        EXPECT_FALSE(captured_by_from_value(must(json::parse(text)))) << text;
    EXPECT_EQ(captured_by_to_value(CapturedLoggedOut{}), (json::Object{{"kind", "logged_out"}}));
}

TEST(RecordingFiles, AStemIsNeverReused) {
    const ScratchFolder folder;
    const DateTime now = *parse_rfc3339(live_record().started_at);
    EXPECT_EQ(file_name_of(new_recording_paths(folder.path(), now).final_mp4), stem + ".mp4");
    // Takes the plain stem with a pruning mark and _2 with a live record, neither of them a video,
    // so the first free name is _3.
    folder.write(stem + ".pruning.json", "");
    folder.write(stem + "_2.recording.json", "");
    EXPECT_EQ(file_name_of(new_recording_paths(folder.path(), now).final_mp4), stem + "_3.mp4");

    // Any one of a recording's files, alone, takes its stem: a growing video whose live record is not saved
    // yet among them.
    for (const char* suffix : {".recording.mp4", ".recording.json", ".mp4", ".json", ".pruning.json"}) {
        const ScratchFolder alone;
        alone.write(stem + suffix, "");
        EXPECT_EQ(file_name_of(new_recording_paths(alone.path(), now).final_mp4), stem + "_2.mp4") << suffix;
    }
}

// live_record gets the same suffix as the stem, so the two agree and the suffix alone decides. A
// valid one is empty or a number from 2 to 4294967295, the largest unsigned 32-bit value, with no
// sign or leading zero; 4294967296 is one too many.
TEST(RecordingFiles, OnlyOurOwnNamesGiveAStartTime) {
    for (const char* suffix : {"", "_2", "_4294967295"})
        EXPECT_TRUE(recording_start_from_name(live_record(stem + suffix), stem + suffix)) << suffix;
    for (const char* suffix : {"_", "_1", "_02", "_+2", "_4294967296", "x"})
        EXPECT_FALSE(recording_start_from_name(live_record(stem + suffix), stem + suffix)) << suffix;
    // A well-formed stem is not enough: the record has to name the file that belongs to it.
    EXPECT_FALSE(recording_start_from_name(live_record("other"), stem));
}

// The record is changed in place. With no video to rename, its file name is emptied, and the
// closing record still replaces the live one, so the recording does not vanish from the folder.
TEST(RecordingFiles, FinalisingWithoutAVideoKeepsTheRecord) {
    const ScratchFolder folder;
    RecordingMeta record = live_record();
    folder.write(stem + ".recording.json", "");
    must(finalize_recording_files(recording_paths_for_stem(folder.path(), stem), record));
    EXPECT_EQ(record.file, "");
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json"));
}

TEST(RecordingFiles, FinalisingCutAnywhereIsFinishedByRecovery) {
    for (const auto mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool was_cut = true;
        // Moves the fault one file operation further each round. The loop ends after the first
        // round in which no fault was triggered, so the uncut run goes through the same checks.
        for (int operation = 1; was_cut; ++operation) {
            const ScratchFolder folder;
            RecordingMeta record = live_record();
            folder.write(stem + ".recording.mp4", "video");
            folder.write(stem + ".recording.json", recording_meta_json(record));
            record.status = "完了";
            {
                // The inner block ends the faults before recovery runs, and triggered() has to be
                // asked while the object is still alive.
                const FileFaults faults(operation, mode);
                // The result is dropped because a cut run may fail or succeed. What counts is the
                // folder that it leaves.
                finalize_recording_files(recording_paths_for_stem(folder.path(), stem), record).ignore();
                was_cut = faults.triggered();
            }
            // Whether the finalising got as far as the record that closes it, seen before the recovery.
            const bool finished = platform::path_exists(folder / (stem + ".json"));
            // Recovery returns the recordings that it closed itself. If the closing record already
            // has its name there is nothing to report, and the status stays 完了; otherwise recovery
            // closes the recording as 中断.
            EXPECT_EQ(recover_interrupted_recordings(folder.path()).empty(), finished) << operation;

            EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4")) << operation;
            const RecordingMeta stored = load_recent_recordings(folder.path()).at(0);
            EXPECT_EQ(stored.status, finished ? "完了" : "中断") << operation;
            EXPECT_EQ(folder.read(stored.file), "video");
            // The five bytes of "video". The stamp must be there whether finalising or recovery
            // closed the record.
            EXPECT_EQ(stored.media_stamp.value().bytes, 5u);
        }
    }
}

// A recording is never closed with the torn fragment that its cut could not take off.
TEST(RecordingFiles, RecoveryCutAnywhereClosesTheVideoWithoutItsTornFragment) {
    using test::box, test::words;
    // A complete fragmented movie header. The test adds a box that announces 400 bytes while the
    // file ends right after its type moof, as a cut in the middle of a write would leave it.
    const std::string movie =
        box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));
    for (const auto mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool was_cut = true;
        for (int operation = 1; was_cut; ++operation) {
            const ScratchFolder folder;
            folder.write(stem + ".recording.mp4", movie + words({400}) + "moof");
            folder.write(stem + ".recording.json", recording_meta_json(live_record()));
            {
                // Here recovery itself is cut. What it returns is not checked, since it may or may
                // not have closed the recording by then.
                const FileFaults faults(operation, mode);
                recover_interrupted_recordings(folder.path());
                was_cut = faults.triggered();
            }
            // The second start has no faults. It must finish what the first one left, or leave a
            // recording that is already closed as it is.
            recover_interrupted_recordings(folder.path());
            EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4")) << operation;
            EXPECT_EQ(folder.read(stem + ".mp4"), movie) << operation;
            // The size in the stamp has to be that of the shortened video, so a stamp taken before
            // the torn box was cut off would fail here.
            EXPECT_EQ(load_recent_recordings(folder.path()).at(0).media_stamp.value().bytes, movie.size())
                << operation;
        }
    }
}

TEST(RecordingFiles, FinalisingIsFinishedAtOnceWhateverTheFlushesAnswer) {
    // Declared outside the lambdas because preparing, finalising and checking work on the same
    // folder and record.
    std::optional<ScratchFolder> folder;
    RecordingMeta record;
    test::sweep_flush_faults(
        [&] {
            // emplace destroys the previous folder, so nothing from an earlier round reaches the
            // next.
            folder.emplace();
            record = live_record();
            folder->write(stem + ".recording.mp4", "video");
            folder->write(stem + ".recording.json", recording_meta_json(record));
            record.status = "完了";
            // Set after the live record was written, so the file on disk lacks this duration. A
            // closing record rebuilt from the live one would show up in the checks below.
            record.duration_sec = 1234.5;
        },
        [&] { must(finalize_recording_files(recording_paths_for_stem(folder->path(), stem), record)); },
        [&] {
            // A live record that stays until the closing record is surely on the disk is removed at the
            // next start, which finds the recording finished.
            EXPECT_EQ(load_recent_recordings(folder->path()).at(0).status, "完了");
            EXPECT_TRUE(recover_interrupted_recordings(folder->path()).empty());
            EXPECT_THAT(folder->files(), ElementsAre(stem + ".json", stem + ".mp4"));
            const RecordingMeta stored = load_recent_recordings(folder->path()).at(0);
            EXPECT_EQ(stored.status, "完了");
            EXPECT_EQ(stored.duration_sec, 1234.5);
            EXPECT_EQ(stored.media_stamp.value().bytes, 5u);
        });
}

// While the disk has not taken the closing record's content, the live record is what keeps the recording in
// the library should a cut take that content.
TEST(RecordingFiles, TheLiveRecordStaysUntilTheClosingRecordIsOnTheDisk) {
    const ScratchFolder folder;
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
    // The faults last until the lambda returns and touch only flushes. Finalising must still
    // succeed, which is why its result goes through must.
    const auto finalize_on_a_failing_disk = [&] {
        RecordingMeta record = live_record();
        folder.write(stem + ".recording.mp4", "video");
        folder.write(stem + ".recording.json", recording_meta_json(record));
        record.status = "完了";
        const FileFaults faults(1, FileFaults::Mode::ForGood, FileFaults::Target::FailedFlushes);
        must(finalize_recording_files(paths, record));
    };
    const auto stored_status = [&] { return load_recent_recordings(folder.path()).at(0).status; };
    // Both rounds share the folder, so the second finalises over the .json and .mp4 of the first.
    // The cut round has to come last, because it leaves a .json.unreadable that the listing at the
    // top of the loop does not allow.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "not cut");
        finalize_on_a_failing_disk();
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4", stem + ".recording.json"));
        EXPECT_EQ(stored_status(), "完了");
        {
            // A start on the same disk cannot save the record either, and keeps the live record.
            const FileFaults faults(1, FileFaults::Mode::ForGood, FileFaults::Target::FailedFlushes);
            EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        }
        EXPECT_TRUE(platform::path_exists(paths.recording_json));
        if (!cut) {
            // Without a cut, a start on a working disk just removes the live record. It reports
            // nothing, because the recording was already finished.
            EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
            EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
            EXPECT_EQ(stored_status(), "完了");
            continue;
        }
        // Plays the cut by replacing the closing record with the first few characters of one.
        // Recovery must set that text aside unchanged and close the recording anew from the live
        // record, this time as 中断.
        folder.write(stem + ".json", "{\"version\"");
        EXPECT_THAT(recover_interrupted_recordings(folder.path()),
                    ElementsAre(testing::Field(&RecordingMeta::status, "中断")));
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".json.unreadable", stem + ".mp4"));
        EXPECT_EQ(folder.read(stem + ".json.unreadable"), "{\"version\"");
        EXPECT_EQ(stored_status(), "中断");
    }
}

TEST(RecordingFiles, RecoveryRepairsWhatACutLeftOfARecording) {
    RecordingMeta closed = live_record();
    closed.status = "完了";
    closed.duration_sec = 12;
    closed.media_stamp = {1, 5};
    struct Case {
        std::string what;
        /// Nothing where the cut took the live record's name.
        std::optional<std::string> live;
        // Pairs of a suffix and a content, each written under own_stem.
        std::vector<std::pair<std::string, std::string>> beside;
        /// The status of the record that the start closed, if it closed one.
        std::optional<std::string> closed_as;
        // Suffixes in the order in which the folder lists its files, since the two lists are
        // compared as they stand.
        std::vector<std::string> left;
        std::string own_stem = stem;
    };
    const std::string running = recording_meta_json(live_record());
    // A finished record that reads always stands here, and recovery only tidies the names around
    // it. Otherwise the recording is closed as 中断, even where nothing but the stem can tell its
    // start. A finished record that does not read is kept under .json.unreadable, or with _2 added
    // if that name is taken.
    const Case cases[] = {
        {"a live record without a video", running, {}, "中断", {".json"}},
        {"a live record that does not read, without a video", "{", {}, "中断", {".json"}},
        {"a live record that does not read, beside its growing video",
         "{\"file\": ",
         {{".recording.mp4", "video"}},
         "中断",
         {".json", ".mp4"}},
        {"an empty live record of a second recording in the same second, beside its finished video",
         "",
         {{".mp4", "video"}},
         "中断",
         {".json", ".mp4"},
         stem + "_2"},
        {"a finished record that does not read, beside the live record",
         running,
         {{".json", "{\"version\": 1,"}, {".mp4", "video"}},
         "中断",
         {".json", ".json.unreadable", ".mp4"}},
        {"a finished record that does not read, beside the live record and one set aside before",
         running,
         {{".json", ""}, {".json.unreadable", ""}, {".mp4", "video"}},
         "中断",
         {".json", ".json.unreadable", ".json.unreadable_2", ".mp4"}},
        {"a finished record beside the live record and the video under its live name",
         running,
         {{".json", recording_meta_json(closed)}, {".recording.mp4", "video"}},
         std::nullopt,
         {".json", ".mp4"}},
        {"a finished record beside the live record",
         running,
         {{".json", recording_meta_json(closed)}, {".mp4", "video"}},
         std::nullopt,
         {".json", ".mp4"}},
        {"a finished record beside the video under its live name, the live record gone",
         std::nullopt,
         {{".json", recording_meta_json(closed)}, {".recording.mp4", "video"}},
         std::nullopt,
         {".json", ".mp4"}},
        {"a growing video whose live record's name the cut took",
         std::nullopt,
         {{".recording.mp4", "video"}},
         "中断",
         {".json", ".mp4"}},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.what);
        const ScratchFolder folder;
        // No value writes no file, unlike an empty string, which writes an empty live record.
        if (tried.live)
            folder.write(tried.own_stem + ".recording.json", *tried.live);
        for (const auto& [suffix, content] : tried.beside)
            folder.write(tried.own_stem + suffix, content);

        const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
        std::vector<std::string> left;
        for (const std::string& suffix : tried.left)
            left.push_back(tried.own_stem + suffix);
        EXPECT_EQ(folder.files(), left);
        const std::vector<RecordingMeta> stored = load_recent_recordings(folder.path());
        EXPECT_EQ(stored.size(), 1u);
        // EXPECT_EQ does not stop the test, so this keeps stored[0] from being read when the list
        // is empty.
        if (stored.size() != 1)
            continue;
        EXPECT_EQ(stored[0].status, tried.closed_as.value_or("完了"));
        // The returned records must equal what is on disk, so a caller can use them without
        // loading the folder again.
        EXPECT_EQ(recovered, tried.closed_as ? stored : std::vector<RecordingMeta>());
        EXPECT_EQ(stored[0].stop_reason.value_or(""), tried.closed_as ? "アプリが録画中に終了した" : "");
        // A recording closed without a video names no file, which leaves no content or name to
        // check.
        if (stored[0].file.empty())
            continue;
        EXPECT_EQ(platform::read_file(folder / stored[0].file).value_or(""), "video");
        // What the library asks of a record before it takes the recording in: its own name and start.
        const std::optional<DateTime> start = recording_start_from_name(stored[0], tried.own_stem);
        // A missing start falls back to a default DateTime, so it fails this comparison and the
        // remaining cases still run.
        EXPECT_EQ(start.value_or(DateTime()).civil(), (CivilTime{2025, 3, 14, 21, 5, 9}));
    }
}

TEST(RecordingFiles, RecoveryLeavesDoubtfulFilesAlone) {
    RecordingMeta stopped = live_record();
    stopped.status = "完了";
    RecordingMeta without_video = stopped;
    without_video.file.clear();
    const std::string running = recording_meta_json(live_record());
    // There is no column for what is left, because each of these layouts must come through
    // unchanged.
    struct Case {
        std::string live;
        std::vector<std::pair<std::string, std::string>> beside;
        std::string own_stem = stem;
    };
    // In the first four rows the video has both names, the live record is not running, it names
    // another recording, or it is empty beside both names. The path .json/x in the last row makes
    // a folder where the closing record would go.
    const Case cases[] = {
        {running, {{".recording.mp4", ""}, {".mp4", ""}}},
        {recording_meta_json(stopped), {{".recording.mp4", ""}}},
        {recording_meta_json(live_record("other")), {{".recording.mp4", ""}}},
        {"", {{".recording.mp4", ""}, {".mp4", ""}}},
        // A name that we never give, which cannot tell when the recording began.
        {"", {{".recording.mp4", ""}}, stem + "_1"},
        // Finished records that cannot be what closed this recording.
        {running, {{".json", running}, {".mp4", ""}}},
        {running, {{".json", recording_meta_json(without_video)}, {".recording.mp4", ""}}},
        {running, {{".json/x", ""}, {".mp4", ""}}},
    };
    for (const auto& [live, beside, own_stem] : cases) {
        const ScratchFolder folder;
        folder.write(own_stem + ".recording.json", live);
        for (const auto& [suffix, content] : beside)
            folder.write(own_stem + suffix, content);
        const std::vector<std::string> before = folder.files();
        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty()) << testing::PrintToString(before);
        EXPECT_EQ(folder.files(), before);
    }
}

// The files are written out of order and carry their own name as the start, so the result shows
// both the choice and the sorting. The live record and x.json do not count as finished records.
TEST(RecordingFiles, ListsTheNewestFinishedRecords) {
    const ScratchFolder folder;
    for (const char* name :
         {"quorvine_1.json", "quorvine_3.json", "quorvine_2.json", "quorvine_4.recording.json", "x.json"})
        folder.write(name, recording_meta_json({.started_at = name}));
    // The newest name of all, but it does not read. It must be passed over without using up one of
    // the two places asked for.
    folder.write("quorvine_5.json", "{");

    const auto started = [](const char* at) { return testing::Field(&RecordingMeta::started_at, at); };
    EXPECT_THAT(load_recent_recordings(folder.path(), 2),
                ElementsAre(started("quorvine_3.json"), started("quorvine_2.json")));
}

} // namespace
} // namespace quorvine::core
