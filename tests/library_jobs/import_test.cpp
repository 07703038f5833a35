/*
 * Runs the pass that turns finished recordings into match records, and checks the fields it fills
 * in, the mode filter state it gives them and the recordings it leaves alone. Recordings are
 * written to a scratch videos folder, the pass writes a match record for each one it accepts into
 * the store, and the tests read that record back. A record that already exists is not replaced,
 * which preserves earlier filter decisions. The last test calls the decision itself, which weighs
 * the state against the wanted modes, the match data and protection.
 */
#include "core/recording_recovery.hpp"
#include "library/filter/markers.hpp"
#include "library/filter/mode_decision.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library_jobs/scratch_recordings.hpp"
#include "support/fault_sweep.hpp"

namespace quorvine::library {
namespace {

using core::RecordingMeta;
using test::id_of_day;
using test::must;

struct Import : testing::Test, test::ScratchRecordings {
    // Gives the number of recordings newly taken in by this pass, not the number found.
    std::size_t import() const { return must(mode_filter_pass(store, videos)); }
    std::string state_of(int day) const {
        const records::MatchRecord record = match_record(day);
        // Gives state and queue as one string, such as "pending deathmatch"; a record without a
        // filter state reads as unfiltered.
        return fmt::format("{} {}", mode_filter_value(record).value_or("unfiltered"),
                           record.queue_id.value_or(""));
    }
};

TEST_F(Import, DescribesAFinishedRecording) {
    record(14, [](RecordingMeta& meta) {
        // Start plus 1800.2505001 s is 03:30:00.2505001 in UTC, which rounds to .251 in the stop
        // time where cutting off would give .250; duration_sec itself keeps its digits.
        meta.duration_sec = 1800.2505001;
        meta.mid_match = true;
        meta.captured_by = core::CapturedByUser{"alice"};
        meta.match = {
            .id = "m1", .map = "Bonsai", .mode = "HURMGameMode", .ingame_at = "2025-03-14T12:00:07.5+09:00"};
        meta.tracks = {{"VALORANT"}, {"Discord"}};
    });
    EXPECT_EQ(import(), 1);
    // The match record written by the first pass keeps the second from taking the recording in
    // again.
    EXPECT_EQ(import(), 0);

    records::MatchRecord imported = match_record(14);
    // The path depends on the scratch folder, so it is checked by itself and taken out before the
    // rest is compared with fixed text.
    EXPECT_EQ(std::exchange(imported.recording_path, std::nullopt), to_utf8(paths(14).final_mp4));
    // Times given at +09:00 come out in UTC with milliseconds, 12:00:07.5 as 03:00:07.500, and the
    // short map and mode names become a full map path and a queue id.
    EXPECT_EQ(json::to_value(imported), must(json::parse(R"({
        "source": "public", "match_id": "m1", "match_map": "/Game/Maps/Bonsai/Bonsai", "queue_id": "hurm",
        "record_started_at": "2025-03-14T03:00:00.000+00:00", "record_stopped_at": "2025-03-14T03:30:00.251+00:00",
        "ingame_detected_at": "2025-03-14T03:00:07.500+00:00", "duration_sec": 1800.2505001, "size_bytes": 100,
        "mode_filter": "pending", "status": "完了", "mid_match": true, "game_mode": "HURMGameMode",
        "captured_by": {"kind": "user", "user_id": "alice"}, "audio_tracks": ["VALORANT", "Discord"]})")));
}

// What the start closed of a recording that a cut broke off is taken in as any finished recording is, and
// with the mode filter's state of one that began after the filter did; one that left no video is not.
TEST_F(Import, TakesInWhatTheStartClosedOfARecordingThatACutBrokeOff) {
    // The text of a live record, which still says running because nothing closed it.
    const auto running = [&](int day) {
        return core::recording_meta_json({.file = id_of_day(day) + ".mp4",
                                          .status = std::string(core::recording_status::running),
                                          .started_at = fmt::format("2025-03-{:02}T12:00:00+09:00", day)});
    };
    // A live record that does not read, beside the growing video.
    put(paths(11).recording_json, "");
    put(paths(11).recording_mp4, std::string(100, 'v'));
    // A closing record that does not read, beside the live record.
    put(paths(12).recording_json, running(12));
    put(paths(12).final_json, "{");
    put(paths(12).final_mp4, std::string(100, 'v'));
    // A closing record whose video kept its live name, beside the live record.
    record(13);
    must(platform::rename_path(paths(13).final_mp4, paths(13).recording_mp4));
    put(paths(13).recording_json, running(13));
    // A live record without a video.
    put(paths(14).recording_json, running(14));

    // Recovery has to come first: it gives the broken-off recordings the finished names and
    // records that the pass then takes in. Day 14 has no video, so three of the four days count.
    EXPECT_EQ(core::recover_interrupted_recordings(videos).size(), 3u);
    EXPECT_EQ(import(), 3);
    // Days 11 and 12 have no readable closing record, so they count as broken off; day 13 has one,
    // and its status wins over the live record's running.
    for (const auto& [day, status] : {std::pair(11, "中断"), {12, "中断"}, {13, "完了"}}) {
        const records::MatchRecord imported = match_record(day);
        EXPECT_EQ(imported.recording_path, to_utf8(paths(day).final_mp4)) << day;
        EXPECT_EQ(imported.size_bytes, 100u) << day;
        EXPECT_EQ(json::member(imported.extra, "status"), status) << day;
        EXPECT_EQ(mode_filter_value(imported), "pending") << day;
    }
    EXPECT_FALSE(platform::path_exists(library::match_record_path(store, id_of_day(14))));
}

TEST_F(Import, SaysWhoCapturedARecordingOnlyWhenItIsKnown) {
    const std::pair<core::CapturedBy, const char*> cases[] = {
        {core::CapturedByUnknown{}, "null"},
        {core::CapturedLoggedOut{}, R"({"kind": "logged_out"})"},
        {core::CapturedByUser{"bob"}, R"({"kind": "user", "user_id": "bob"})"},
    };
    // Each case gets a day of its own, so each pass has one new recording to take in.
    int day = 1;
    for (const auto& [captured_by, expected] : cases) {
        SCOPED_TRACE(expected);
        record(day, [&](RecordingMeta& meta) { meta.captured_by = captured_by; });
        EXPECT_EQ(import(), 1);
        EXPECT_EQ(json::member(match_record(day++).extra, "captured_by"), must(json::parse(expected)));
    }
}

TEST_F(Import, FiltersOnlyNewRecordingsThatWereNeverRecycled) {
    for (const int day : {9, 10, 12, 13})
        record(day);
    // This start is an hour later than the usual 12:00, and the recording stays unfiltered
    // although it is later than day 10, which is filtered.
    record(11, [](RecordingMeta& meta) { meta.started_at = "2025-03-11T13:00:00+09:00"; });
    // The marker's queue is trimmed and lowercased, and it replaces the deathmatch that the game
    // mode would give.
    must(write_recycled_marker(store, id_of_day(12), " COMPETITIVE "));
    // A marker that cannot be read still shows that the recording was recycled, so it is kept; the
    // queue then comes from the game mode.
    scratch.write("library/mode-filter-recycled/" + id_of_day(13) + ".json", "damaged");
    // The store already holds a start for the filter, between days 9 and 10. Writing it again must
    // not move it to the present, or day 10 would come out unfiltered.
    must(write_mode_filter_since(store));

    EXPECT_EQ(import(), 5);
    EXPECT_EQ(state_of(9), "unfiltered deathmatch");
    EXPECT_EQ(state_of(10), "pending deathmatch");
    EXPECT_EQ(state_of(11), "unfiltered deathmatch");
    EXPECT_EQ(state_of(12), "kept competitive");
    EXPECT_EQ(state_of(13), "kept deathmatch");
}

TEST_F(Import, FiltersNothingFromBeforeTheFirstStart) {
    // This also removes the stored start of the filter, so day 14 is taken in with none.
    must(platform::remove_tree(store.root));
    record(14);
    import();
    // The start is written as the present moment, which lies after both recording dates, so day 15
    // is unfiltered too although it is imported later.
    must(write_mode_filter_since(store));
    record(15);
    import();
    EXPECT_TRUE(read_mode_filter_since(store));
    EXPECT_EQ(state_of(14), "unfiltered deathmatch");
    EXPECT_EQ(state_of(15), "unfiltered deathmatch");
}

TEST_F(Import, PassesOverDamagedAndHostileRecords) {
    // The file exists, so "../x.mp4" and the absolute path would find a real video: they have to
    // be turned down for leaving the videos folder, not for being absent.
    const Path outside = scratch.write("x.mp4", "video");
    scratch.write("videos/...mp4", "video");
    // Where these are plain file names, as on Linux, they exist too; on Windows they name other places.
    if (!platform::paths_ignore_case)
        for (const char* name : {"videos/..\\x.mp4", "videos/c:x.mp4"})
            scratch.write(name, "video");
    int day = 1;
    for (const std::string& file :
         {std::string("../x.mp4"), std::string("..\\x.mp4"), std::string("c:x.mp4"), to_utf8(outside),
          std::string("...mp4"), std::string("missing.mp4"), std::string()})
        record(day++, [&](RecordingMeta& meta) { meta.file = file; });
    record(20);
    put(paths(20).final_json, "{damaged");
    record(21);
    // An existing match record that does not read is left as it stands: a new one written over it
    // would lose what it held.
    put(match_record_path(store, id_of_day(21)), "{damaged");
    // A length that no date can hold costs just the stop time; the recording is still taken in.
    record(22, [](RecordingMeta& meta) { meta.duration_sec = 1e300; });

    auto expected = contents();
    EXPECT_EQ(import(), 1);
    EXPECT_EQ(match_record(22).record_stopped_at, std::nullopt);
    // Day 22's record is the one file the pass may add; without it the contents must match those
    // from before.
    must(platform::remove_file(match_record_path(store, id_of_day(22))));
    EXPECT_EQ(contents(), expected);
}

TEST_F(Import, NeverReplacesARecordBecauseTheDiskFailed) {
    record(14);
    import();
    edit_record(id_of_day(14), [](records::MatchRecord& record) { mark_mode_filter_kept(record); });
    // If a failed read were taken for a missing record, the import would write a fresh one and the
    // kept state would be lost. The pass may fail under a fault, so its result is ignored and the
    // record alone is checked.
    test::sweep_file_faults([] {}, [&] { mode_filter_pass(store, videos).ignore(); },
                            [&] { EXPECT_EQ(state_of(14), "kept deathmatch"); });
}

TEST(ModeDecision, DiscardsOnlyWhatIsSureToBeUnwanted) {
    using enum core::MatchMode;
    using enum ModeDecision::Verdict;
    struct Case {
        const char* state;
        const char* game_mode;
        // Null means that there is no match data, so the decision rests on the record alone.
        const char* match_queue;
        std::vector<core::MatchMode> wanted;
        bool is_protected;
        ModeDecision expected;
    };
    const char* deathmatch = "DeathmatchGameMode";
    const std::vector all = {Competitive, Unrated,        Premier,    Swiftplay,   SpikeRush,
                             Deathmatch,  TeamDeathmatch, Escalation, Replication, Other};
    // Without match data, a deathmatch game mode may still be a custom match: wanting Deathmatch
    // or Other alone leaves it Undecided, wanting both gives Keep, and wanting neither gives
    // Discard. A known queue in the match data settles it, so "Unrated" is discarded although the
    // game mode says deathmatch. An unknown queue such as "newqueue" is kept. Protection turns
    // even an earlier discard into Keep.
    const Case cases[] = {
        {"pending", deathmatch, nullptr, {Competitive}, false, {Discard, "deathmatch"}},
        {"pending", deathmatch, nullptr, {Deathmatch}, false, {Undecided}},
        {"pending", deathmatch, nullptr, {Other}, false, {Undecided}},
        {"pending", deathmatch, nullptr, {Deathmatch, Other}, false, {Keep, "deathmatch"}},
        {"pending", deathmatch, nullptr, {}, true, {Keep, "deathmatch"}},
        {"pending", "BombGameMode", nullptr, {Competitive}, false, {Undecided}},
        {"pending", "BombGameMode", nullptr, all, false, {Keep}},
        {"pending", deathmatch, "custom", {Other}, false, {Keep, "custom"}},
        {"pending", deathmatch, "Unrated", {Deathmatch, Other}, false, {Discard, "Unrated"}},
        {"pending", deathmatch, "newqueue", {Competitive}, false, {Keep}},
        {"discard", deathmatch, nullptr, all, false, {AlreadyDiscarded}},
        {"discard", deathmatch, nullptr, {}, true, {Keep, "hurm"}},
        {"kept", deathmatch, "deathmatch", {}, false, {NotApplicable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        records::MatchRecord record{.source = "public",
                                    .queue_id = "hurm",
                                    .extra = {{"mode_filter", c.state}, {"game_mode", c.game_mode}}};
        const records::MatchData data{.queue = c.match_queue ? c.match_queue : ""};
        EXPECT_EQ(decide_recording_mode(record, c.wanted, c.match_queue ? &data : nullptr, c.is_protected),
                  c.expected);
        // With another source, the state, the wanted modes and protection no longer matter: each
        // row gives NotApplicable.
        record.source = "imported";
        EXPECT_EQ(decide_recording_mode(record, c.wanted, &data, c.is_protected).verdict, NotApplicable);
    }
}

} // namespace
} // namespace quorvine::library
