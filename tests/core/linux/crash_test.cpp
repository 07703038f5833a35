/*
 * Kills a recording process in the middle of its work and checks that the next recovery turns what
 * it left into a finished video and record. The recording runs in the death test's child, and the
 * parent then recovers the folder they share.
 */
#include "core/recording_engine.hpp"
#include "core/recording_recovery.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/linux/environment.hpp"
#include "support/linux/media_probe.hpp"
#include "support/testing.hpp"

#include <csignal>

namespace quorvine::core {
namespace {

using namespace test;
using standin::VirtualDisplay;

constexpr int frames_per_fragment = 10;

void record_and_die(const Path& folder) {
    const recorder::CaptureConfig config{.audio_sources = {{"absent", "pid:"}},
                                         .width = 320,
                                         .height = 180,
                                         .fps = 30,
                                         .gop_frames = frames_per_fragment};
    RecordingEngine engine(folder, config, {.spawn = spawn_capture}, 0);
    EngineNotices notices;
    engine.start_recording({.map = "Ascent"}, false, notices);
    // SIGKILL cannot be caught, so no destructor runs and the engine gets no chance to close its
    // files. If the fragments never come, the function returns and the death test fails.
    if (eventually([&] { return count_fragments(engine.active()->paths.recording_mp4) >= 4; }))
        std::raise(SIGKILL);
}

TEST(CrashDeathTest, AKilledRecordingPlaysUpToItsLastFragmentAndIsRecovered) {
    const ScratchFolder folder;
    const VirtualDisplay display(320, 240);
    // Set before the child starts, so that it inherits the display.
    const ScopedEnvironment on_display(display.environment());
    ASSERT_EXIT(record_and_die(folder.path()), testing::KilledBySignal(SIGKILL), "");

    const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
    ASSERT_EQ(recovered.size(), 1U);
    EXPECT_EQ(recovered[0].status, "中断");
    const Path video = folder / recovered[0].file;
    EXPECT_THAT(folder.files(),
                testing::ElementsAre(file_name_of(with_extension(video, "json")), recovered[0].file));
    const std::int64_t frames = std::ssize(decode_colours(video));
    // Four fragments of ten frames were counted before the kill, so at least 40 must decode.
    EXPECT_GE(frames, 4 * frames_per_fragment);
    EXPECT_GE(decode_track(video, 0).size(), 48000U);
    // As long as what plays of it, not the nothing that the live record said.
    EXPECT_EQ(recovered[0].frames, frames);
    EXPECT_DOUBLE_EQ(recovered[0].duration_sec, static_cast<double>(frames) / 30);
}

} // namespace
} // namespace quorvine::core
