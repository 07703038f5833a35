#include "recorder/fake_machine.hpp"
#include "recorder/fragment_flusher.hpp"
#include "recorder/worker.hpp"
#include "support/testing.hpp"

#include <atomic>
#include <set>

namespace quorvine::recorder {
namespace {

using namespace std::chrono_literals;
using test::must;

constexpr std::string_view refused_words = "Input/output error (os error 5)";

// A refused flush is answered by the range written again and the flush after it; a refusal that this
// flush does not answer stays, whatever later flushes say, for they may call the lost pages clean.
TEST(FragmentFlusherTest, ARefusalStaysOnlyWhereTheFlushAfterWritingAgainIsRefusedToo) {
    struct Case {
        std::set<int> refused;
        bool at_risk;
    };
    for (const auto& [refused, at_risk] : {
             Case{{}, false},
             Case{{1}, false},
             Case{{1, 3}, false},
             Case{{1, 2}, true},
             Case{{2, 3}, true},
             Case{{1, 2, 4}, true},
         }) {
        SCOPED_TRACE(testing::PrintToString(refused));
        const test::ScratchFolder folder;
        const Path video = folder.write("match.mp4", "fragment");
        std::atomic<int> flushes = 0;
        FragmentFlusher flusher =
            must(FragmentFlusher::start(video, 1ms, [&](const Path& path) -> Result<void> {
                EXPECT_EQ(path, video);
                if (refused.contains(++flushes))
                    return fail(std::string(refused_words));
                return {};
            }));
        ASSERT_TRUE(test::eventually([&] { return flushes >= 6; }));
        EXPECT_EQ(flusher.stop(), at_risk ? std::optional<std::string>(refused_words) : std::nullopt);
        EXPECT_EQ(folder.read("match.mp4"), "fragment");
    }
}

// The worker stops the flusher before it reads its refusal: the flush under way at the stop is refused, and
// the flush that answers it too, after the frame loop has ended.
TEST(FragmentFlusherTest, TheRefusalOfAFlushUnderWayAtTheStopReachesTheOutcome) {
    const test::ScratchFolder folder;
    CaptureConfig config = default_capture_config(folder / "match.mp4");
    config.audio_sources.clear();
    config.fragment_flush_interval = 1ms;
    FakeMachine machine;
    CaptureSystem system = machine.system();
    std::atomic<std::int64_t> frames = 0;
    machine.on_video_frame = [&](std::int64_t number) { frames = number + 1; };
    std::atomic<bool> under_way = false;
    std::atomic<bool> stop_requested = false;
    system.sync_file = [&](const Path&) -> Result<void> {
        if (frames < 10 && !under_way)
            return {};
        under_way = true;
        under_way.notify_all();
        stop_requested.wait(false);
        return fail(std::string(refused_words));
    };
    const CaptureOutcome outcome = recorder_worker(config, system, [&] {
        if (!under_way)
            return false;
        stop_requested = true;
        stop_requested.notify_all();
        return true;
    });
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(outcome.finalized);
    EXPECT_EQ(outcome.flush_refusal, refused_words);
}

} // namespace
} // namespace quorvine::recorder
