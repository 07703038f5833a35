/*
 * Checks that the DashboardCache saves work without ever giving an outdated answer. poll asks the
 * cache under test and fresh_build a new, empty one, so equal texts mean that nothing stale was
 * served, while builds() and mp4_reads() show how much work it took. A text is kept only when its
 * input files are older than the margin, so tests of the kept text first wait in poll_until_kept.
 * The later tests cover polls from several threads, which can share one build, and the
 * InputFingerprint that tells whether the inputs are still the same.
 */
#include "dashboard/fixture.hpp"
#include "library/scratch_library.hpp"
#include "library/views/dashboard_view.hpp"
#include "support/mp4_boxes.hpp"

#include <thread>

namespace quorvine::library {
namespace {

using namespace std::chrono_literals;
using namespace test;

/// 12.5 seconds long, with a keyframe every `delta` milliseconds.
std::string video_with_keyframes(std::int64_t delta) {
    // At 1000 units a second, 12'500 units are 12.5 seconds. The stts box holds one run of 500
    // samples, each delta units long. As there is no stss box, every sample counts as a keyframe.
    return box("moov", timing_box("mvhd", 1000, 12'500) + track_box("vide", timing_box("mdhd", 1000),
                                                                    box("stts", words({0, 1, 500, delta}))));
}

/// Alice's: "a" with its match data and every kind of media, and "c" whose match is not stored, so that
/// its cut clips are its scenes.
class DashboardCacheTest : public testing::Test, public ScratchLibrary {
protected:
    DashboardCacheTest() {
        add_verified("a");
        add_verified("c");
        // Replaces the video that add_verified wrote with one whose keyframes can be read, which
        // the cut clip of "c" depends on.
        scratch.write("videos/c.mp4", video_with_keyframes(2001));
        add_match_data(alice, match_of_alice("match-a"));
        const Path clip = put(clips_dir(store) / "c_clip_1.mp4");
        edit_record("c", [&](records::MatchRecord& record) {
            record.clips = {{.file = to_utf8(clip), .t = 9.003, .start = 4, .end = 12.5, .kills = 2}};
        });
        edit_record("a", [&](records::MatchRecord& record) {
            record.extra["medal_clips"] =
                json::Array{json::Object{{"file", to_utf8(scratch.write("medal/Clips/m.mp4", ""))},
                                         {"uuid", "u"},
                                         {"offset", 10},
                                         {"duration", 20}}};
            // No file exists at this path yet; a later change creates it, and the dashboard must
            // notice.
            record.extra["imported_killreel"] = to_utf8(scratch / "elsewhere/reel.mp4");
        });
        sign_in(alice);
    }

    /// The small match of the dashboard's tests, as Alice played it.
    static records::MatchData match_of_alice(const std::string& match_id) {
        // Goes through text so that each place that names the player is changed at once, wherever
        // it is nested.
        std::string text = json::to_compact(dashboard::small_match());
        // The quotes are part of the search, so only whole strings are replaced and not words that
        // contain the letters.
        for (std::size_t at = 0; (at = text.find("\"me\"", at)) != std::string::npos;)
            text.replace(at, 4, "\"" + alice.puuid + "\"");
        auto match = dashboard::from_json<records::MatchData>(text);
        match.match_id = match_id;
        return match;
    }

    std::string poll() { return *dashboard_snapshot(store, std::nullopt, cache).value(); }

    // The reference for each comparison: a cache without any kept text or video data has to read
    // all inputs again, in the scope that is current now.
    std::string fresh_build() {
        DashboardCache fresh(scope);
        return *dashboard_snapshot(store, std::nullopt, fresh).value();
    }

    /// Once every file is older than the margin, the answer is kept.
    void poll_until_kept() {
        // Each try is itself a poll, as only a build that runs after the files have aged can be
        // kept.
        ASSERT_TRUE(eventually([&] {
            poll();
            return cache.holds_text();
        }));
    }

    // Constructed before the constructor's body runs, so it already exists when alice signs in.
    // The short margin keeps the wait for a kept text short.
    DashboardCache cache{scope, {.margin = 20ms}};
};

TEST_F(DashboardCacheTest, AnyChangeOfAnInputGivesWhatAFreshBuildGives) {
    // The changes are applied in this order to one library and build on each other: the owner is
    // set on the recording "b" that an earlier row added. Each must show in the text by itself.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a match record", [&] { edit_record("a", [](auto& record) { record.duration_sec = 999; }); }},
        {"a new recording", [&] { add_verified("b"); }},
        {"an attribution", [&] { set_entry(alice, verified_entry("b", alice.puuid, "match-x")); }},
        {"an owner", [&] { set_owner("b", bob); }},
        {"match data",
         [&] {
             records::MatchData match = match_of_alice("match-a");
             match.map = "Bind";
             add_match_data(alice, match);
         }},
        {"new match data", [&] { add_match_data(alice, match_of_alice("match-new")); }},
        {"the stored matches",
         [&] {
             put(account_match_list_path(user_dir(alice).dir, alice.puuid),
                 json::to_compact(
                     std::vector<records::StoredMatch>{{"s1", alice.puuid, "2025-01-01T00:00:00Z"}}));
         }},
        {"the rank history",
         [&] {
             put(account_rank_history_path(user_dir(alice).dir, alice.puuid),
                 R"({"tried_at":"then","points":[]})");
         }},
        {"a thumbnail", [&] { put(thumbnail_path(store, "a")); }},
        {"a highlight thumbnail", [&] { put(highlight_thumbs_dir(store) / "a_3600.jpg"); }},
        {"a hidden round", [&] { put(hidden_round_marker_dir(store, "a") / "1"); }},
        {"a killreel", [&] { put(killreel_path(store, "a"), video_with_keyframes(1000)); }},
        {"an imported killreel",
         [&] {
             // The killreel of the row before is removed first, then the imported one gets its
             // file at the path that the record has named from the start.
             must(platform::remove_file(killreel_path(store, "a")));
             scratch.write("elsewhere/reel.mp4", "");
         }},
        {"a Medal clip's thumbnail", [&] { scratch.write("medal/Thumbnails/m.jpg", ""); }},
        {"the keyframes of a video", [&] { scratch.write("videos/c.mp4", video_with_keyframes(3000)); }},
        {"a cut clip", [&] { must(platform::remove_file(clips_dir(store) / "c_clip_1.mp4")); }},
        {"a video on its way out",
         [&] {
             must(platform::remove_file(scratch / "videos/c.mp4"));
             scratch.write("videos/c.pruning.json", "{}");
         }},
    };
    for (const auto& [input, change] : changes) {
        SCOPED_TRACE(input);
        // Without a kept text the next poll would build anyway, and the test would not prove that
        // the change was noticed.
        poll_until_kept();
        const std::uint64_t builds = cache.builds();
        const std::string before = poll();
        EXPECT_EQ(cache.builds(), builds) << "an unchanged poll builds nothing";
        EXPECT_EQ(before, fresh_build());

        change();
        // This poll must see the change at once, with no wait for the margin.
        const std::string after = poll();
        EXPECT_TRUE(after != before) << "the change must show";
        EXPECT_EQ(after, fresh_build());
    }
}

TEST_F(DashboardCacheTest, ABuildAfterANewRecordingReadsOnlyItsVideo) {
    poll_until_kept();
    // The counter is compared with its value from here, since the builds so far have read the
    // older videos. The fresh build counts in its own cache.
    const std::uint64_t reads = cache.mp4_reads();
    add_verified("d");
    scratch.write("videos/d.mp4", video_with_keyframes(2001));
    const Path clip = put(clips_dir(store) / "d_clip_1.mp4");
    edit_record("d", [&](records::MatchRecord& record) {
        record.clips = {{.file = to_utf8(clip), .t = 9.003, .start = 4, .end = 12.5, .kills = 2}};
    });
    EXPECT_EQ(poll(), fresh_build());
    // What was read from the video of "c" is used again, although its scenes are part of the new
    // answer too.
    EXPECT_EQ(cache.mp4_reads() - reads, 1u);
}

TEST_F(DashboardCacheTest, AVideoThatGrowsWhileItIsRecordedLeavesTheAnswerKept) {
    poll_until_kept();
    const std::uint64_t builds = cache.builds();
    // The file gets a new size and a new time, yet neither may cause a build, or each poll during
    // a recording would start one.
    must(platform::write_file(scratch / "videos/a.mp4", "more frames", platform::OpenMode::Append));
    EXPECT_EQ(poll(), fresh_build());
    EXPECT_EQ(cache.builds(), builds);
}

TEST_F(DashboardCacheTest, AnotherScopeNeverSeesTheKeptTextWhichGoesWithTheChange) {
    poll_until_kept();
    const std::string alices = poll();
    sign_in(bob);
    // The text is dropped by the sign-in itself, before any poll, so it can't be handed to bob.
    // Signing out has the same effect.
    EXPECT_FALSE(cache.holds_text());
    const std::string bobs = poll();
    EXPECT_TRUE(bobs != alices);
    EXPECT_EQ(bobs, fresh_build());
    scope->set_scope_key_and_account(std::nullopt, std::nullopt);
    EXPECT_FALSE(cache.holds_text());
    sign_in(alice);
    EXPECT_EQ(poll(), alices);
}

TEST_F(DashboardCacheTest, FilesThatChangedWithinTheMarginOfABuildAreNotTrusted) {
    // The files were made moments ago, so with a margin of a day none is old enough, and two polls
    // make two builds.
    DashboardCache wary(scope, {.margin = 24h});
    for (int poll = 0; poll < 2; ++poll)
        EXPECT_EQ(*dashboard_snapshot(store, std::nullopt, wary).value(), fresh_build());
    EXPECT_EQ(wary.builds(), 2u);
    EXPECT_FALSE(wary.holds_text());
}

TEST_F(DashboardCacheTest, PollsAtOnceAllGetTheAnswerOfTheirMoment) {
    poll_until_kept();
    add_verified("b");
    // Built before the threads start, so that all four are measured against one known text.
    const std::string expected = fresh_build();
    std::vector<std::string> answers(4);
    {
        // Leaving the block joins the threads, so the answers are complete before they are read.
        // Each thread writes only its own element.
        std::vector<std::jthread> pollers;
        for (std::string& answer : answers)
            pollers.emplace_back([&] { answer = poll(); });
    }
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, expected);
}

TEST_F(DashboardCacheTest, PollsThatComeWhileABuildThatCannotBeKeptIsUnderWayShareIt) {
    // The build reads one file, younger than the margin, so that no build is kept.
    const Path input = scratch.write("input", "v1");
    struct Case {
        std::string meanwhile;
        std::function<void()> change;
        // Where something changes there are two builds: the first poll's own, and one that the
        // three others share.
        std::uint64_t builds;
        /// The first poll's, then the others' in order.
        std::vector<std::string> answers;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [] {}, 1, {"alice:v1", "alice:v1", "alice:v1", "alice:v1"}},
        {"the input changes before the others come",
         [&] { scratch.write("input", "v2!"); },
         2,
         {"alice:v1", "alice:v2!", "alice:v2!", "alice:v2!"}},
        {"another account signs in before the others come",
         [&] { sign_in(bob); },
         2,
         {"alice:v1", "bob:v1", "bob:v1", "bob:v1"}},
    };
    for (const auto& [meanwhile, change, wanted_builds, expected] : cases) {
        SCOPED_TRACE(meanwhile);
        // Undoes what the case before did to the input and to the account.
        scratch.write("input", "v1");
        sign_in(alice);
        DashboardCache wary(scope, {.margin = 24h});
        std::atomic<int> builds = 0;
        std::atomic<bool> first_build_read = false;
        const auto poll = [&](std::string& answer) {
            // The scope is taken when the poll begins, so the first poll stays alice's even if bob
            // signs in during its build.
            const CurrentScope current = current_scope_dir(store).value();
            answer = *wary.answer(current, [&](InputFingerprint& inputs, dashboard::MediaProbe&) {
                // Noted before it is read, so a write between the two shows as a change.
                inputs.note_file(input);
                const std::string text = current.user_id + ":" + must(platform::read_file(input));
                // Only the first build is held open, until the three other polls are waiting on
                // it. The input has been read by then, so the change can't alter the first answer.
                if (builds++ == 0) {
                    first_build_read = true;
                    EXPECT_TRUE(eventually([&] { return wary.waiting() == 3; }));
                }
                return text;
            });
        };

        std::vector<std::string> answers(4);
        {
            std::vector<std::jthread> pollers;
            pollers.emplace_back(poll, std::ref(answers[0]));
            // The change must fall after the first build's read and before the other polls begin.
            ASSERT_TRUE(eventually([&] { return first_build_read.load(); }));
            change();
            for (std::size_t other = 1; other < answers.size(); ++other)
                pollers.emplace_back(poll, std::ref(answers[other]));
        }
        // The first answer keeps its place; the others may finish in any order.
        std::ranges::sort(answers.begin() + 1, answers.end());
        EXPECT_EQ(answers, expected);
        // The count of calls made and the cache's own count must agree.
        EXPECT_EQ(static_cast<std::uint64_t>(builds.load()), wanted_builds);
        EXPECT_EQ(wary.builds(), wanted_builds);
        EXPECT_FALSE(wary.holds_text());
    }
}

TEST(InputFingerprint, AFileRewrittenToItsSizeAndModifiedTimeStillShows) {
    const ScratchFolder scratch;
    const Path file = scratch.write("record.json", "old");
    const DateTime modified = must(platform::file_info(file)).modified;
    InputFingerprint inputs;
    EXPECT_TRUE(inputs.note_file(file));
    // The folder is noted along with the file, so both have to stay unchanged.
    inputs.note_folder(scratch.path());
    // Returns false because there is no such file; its absence doesn't upset still_holds below.
    EXPECT_FALSE(inputs.note_file(scratch / "none"));
    EXPECT_TRUE(inputs.still_holds());
    // A file made just now can't be an hour old.
    EXPECT_FALSE(inputs.is_settled(platform::utc_now(), 1h));
    // Past the tick of the file system's clock, a change cannot keep the time of change.
    ASSERT_TRUE(eventually([&] { return inputs.is_settled(platform::utc_now(), 20ms); }));

    // "new" is as long as "old", and the next line puts the modified time back, so size and
    // modified time both match what was noted. Only the file system's own time of change can still
    // give the rewrite away.
    must(platform::write_file(file, "new"));
    must(platform::set_modified_time(file, modified));
    EXPECT_FALSE(inputs.still_holds());
}

} // namespace
} // namespace quorvine::library
