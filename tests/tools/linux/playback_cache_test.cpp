/*
 * Runs the playback cache with real FFmpeg programs on a small HEVC video made afresh for each
 * test. A preparation asks a callback for obstacles, converts the video and leaves a copy that
 * later lookups find by the original. The tests follow such a copy until it is deleted with its
 * video, let one preparation interrupt another, and check that refused or failed preparations
 * leave no files behind.
 */
#include "base/text.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"
#include "tools/playback_cache.hpp"

#include <future>

namespace quorvine::tools {
namespace {

using test::error_of;
using test::must;
using testing::ElementsAre;

PlaybackObstacle no_obstacle() {
    return PlaybackObstacle::None;
}

class PlaybackTest : public testing::Test {
protected:
    PlaybackTest() {
        // One second of 128x72 picture at 10 frames a second with a sine tone, which keeps the
        // conversions short.
        test::output_of("ffmpeg", {"-f", "lavfi", "-i", "testsrc=s=128x72:r=10:d=1", "-f", "lavfi", "-i",
                                   "sine=d=1", "-c:v", "libx265", "-x265-params", "pools=1", to_utf8(video)});
    }

    test::ScratchFolder folder;
    Path video = folder / "Old.MKV";
    // The output of which ends in a line break, which has to be trimmed before the text can serve
    // as a path.
    PlaybackCache cache{to_path(trim(test::output_of("which", {"ffmpeg"}))), folder / "playback"};
};

TEST_F(PlaybackTest, AnHevcVideoGetsACopyThatGoesWithIt) {
    EXPECT_FALSE(cache.find_cached_playback(video));
    must(cache.make_playable(video, no_obstacle));
    const Path copy = cache.find_cached_playback(video).value();
    EXPECT_EQ(
        test::output_of("ffprobe", {"-show_entries", "stream=codec_name", "-of", "csv=p=0", to_utf8(copy)}),
        "h264\naac\n");
    // An obstacle does not matter once a copy exists, because nothing has to be converted.
    EXPECT_TRUE(cache.make_playable(video, [] { return PlaybackObstacle::GameOrRecording; }));

    const DateTime modified = must(platform::file_info(video)).modified;
    // A copy belongs to the video as it was at one modification time, so a changed time hides it;
    // the old time is put back before the deletion, which must remove video and copy together.
    must(platform::set_modified_time(video, {1}));
    EXPECT_FALSE(cache.find_cached_playback(video));
    must(platform::set_modified_time(video, modified));

    must(cache.delete_media_file(video));
    EXPECT_TRUE(folder.files().empty());
}

TEST_F(PlaybackTest, ALaterPreparationCancelsAnEarlierOne) {
    // Atomic because the callback sets it on the other thread while this one polls it.
    std::atomic<bool> converting = false;
    // With this FFmpeg the first conversion lasts until it is killed.
    const Path script =
        folder.write("stalling-ffmpeg",
                     "#!/bin/sh\ncase \"$*\" in *Old.MKV*) exec sleep 600;; esac\nexec ffmpeg \"$@\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    PlaybackCache stalling(script, folder / "playback");
    auto first = std::async(std::launch::async, [&] {
        return stalling.make_playable(video, [&] {
            converting = true;
            return PlaybackObstacle::None;
        });
    });
    ASSERT_TRUE(test::eventually([&] { return converting.load(); }));
    // The first preparation is still busy with the video, so deleting it is refused rather than
    // waited for.
    EXPECT_EQ(stalling.delete_media_file(video).error().kind, ErrorKind::WouldBlock);

    // The same content under a name that the script does not stall on, so this conversion reaches
    // the real FFmpeg and can finish.
    const Path other = folder.write("other.mkv", folder.read("Old.MKV"));
    must(stalling.make_playable(other, no_obstacle));
    EXPECT_EQ(error_of(first.get()), "再生の準備を中止しました。");
    EXPECT_FALSE(stalling.find_cached_playback(video));
}

TEST_F(PlaybackTest, ARefusalOrFailureLeavesNoFile) {
    // Lets the first question through and reports a game from the second on, as when the game
    // starts after the preparation was allowed.
    const auto game_starts = [asked = 0]() mutable {
        return ++asked > 1 ? PlaybackObstacle::GameOrRecording : PlaybackObstacle::None;
    };
    EXPECT_EQ(error_of(cache.make_playable(video, game_starts)),
              "VALORANT を閉じてから、この動画を開き直してください。");
    EXPECT_EQ(error_of(cache.make_playable(folder / "none.mp4", no_obstacle)),
              "元の動画を開けませんでした。");
    // The same one-byte content is refused for two reasons: .avi for its format, and .mp4 below
    // only when the conversion fails.
    EXPECT_EQ(error_of(cache.make_playable(folder.write("a.avi", "x"), no_obstacle)),
              "このファイル形式には対応していません。");
    EXPECT_EQ(error_of(cache.make_playable(folder.write("b.mp4", "x"), no_obstacle)),
              "再生用に動画を変換できませんでした。");
    EXPECT_THAT(folder.files(), ElementsAre("Old.MKV", "a.avi", "b.mp4"));
}

} // namespace
} // namespace quorvine::tools
