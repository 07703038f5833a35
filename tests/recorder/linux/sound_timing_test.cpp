/*
 * Checks sound timing in whole sample frames: the clock turns a packet's arrival time into its
 * start position, and the mixer adds packets placed by such positions into one clamped stereo
 * stream that is taken out in order.
 */
#include "platform/linux/sound/arrival_clock.hpp"
#include "platform/linux/sound/stream_mixer.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::int64_t packet_frames = 480;

TEST(ArrivalClock, ABusyMomentLeavesNoHoleButALastingBreakDoes) {
    ArrivalClock clock;
    EXPECT_EQ(clock.place(packet_frames, 100'480), 100'000);
    // Packets held up for 100 ms arrive together.
    for (std::int64_t n = 1; n <= 10; ++n)
        EXPECT_EQ(clock.place(packet_frames, 105'280), 100'000 + n * packet_frames);

    // The jump from 105,280 is too long to be a held-up packet, so the clock must give up its old
    // line and catch up with the arrivals.
    std::int64_t now = 200'000;
    for (int n = 0; n < 50; ++n)
        clock.place(packet_frames, now += packet_frames);
    EXPECT_EQ(clock.next(), now);
}

TEST(ArrivalClock, FollowsADeviceThatRunsFastOrSlow) {
    // One frame of drift per packet adds up to about 20,000 frames over this run, far beyond the
    // allowed fiftieth of a second unless the clock corrects itself.
    for (const std::int64_t period : {packet_frames - 1, packet_frames + 1}) {
        ArrivalClock clock;
        for (std::int64_t now = 100'000; now < 10'000'000; now += period) {
            clock.place(packet_frames, now);
            ASSERT_LT(std::abs(*clock.next() - now), audio_sample_rate / 50);
        }
    }
}

TEST(StreamMixer, SumsOverlappingStreamsAndDropsWhatComesTooLate) {
    constexpr std::int64_t start = 48'000'000;
    StreamMixer mixer;
    mixer.add(start, Samples{1, 1, 30000, 30000, 3, 3});
    mixer.add(start + 1, Samples{30000, 30000, 4, 4});
    const AudioPacket first = mixer.take_until(start + 2).at(0);
    EXPECT_EQ(first.samples, (Samples{1, 1, 32767, 32767}));
    EXPECT_EQ(first.qpc_time, std::chrono::seconds(1000));

    // Frame start + 1 is already taken, so its 9 is dropped, while the 10 joins the waiting 3 + 4
    // to make 17.
    mixer.add(start + 1, Samples{9, 9, 10, 10});
    mixer.add(start - 50, Samples{9, 9});
    EXPECT_EQ(mixer.take_until(start + 100).at(0).samples, (Samples{17, 17}));
    EXPECT_TRUE(mixer.take_until(start + 100).empty());
}

} // namespace
} // namespace quorvine::platform
