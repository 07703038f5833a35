/*
 * Drives the sound side of a recording with hand-made packets and compares what a fake encoder was
 * given with the expected samples. Positions count stereo frames from qpc0, and time_of turns them
 * into the clock times that packets carry. The tests go from placing one packet on a track,
 * through joining frames into blocks, to AudioTracks, which takes one channel per source and
 * writes the mix as track 0 with the sources behind it. The last two cover the bounded channel of
 * a capture and the conversion of floats to samples.
 */
#include "recorder/audio_tracks.hpp"
#include "recorder/fake_machine.hpp"
#include "support/testing.hpp"

namespace quorvine::recorder {
namespace {

using platform::QpcTime;
using test::must;
using testing::ElementsAre;
using Block = Written::Block;
using Samples = std::vector<std::int16_t>;

// Far enough from zero that a packet from before the start, such as position -48000, still has a
// positive time.
constexpr QpcTime qpc0 = std::chrono::hours(1000);
/// A video that runs on beyond every sound of the test.
constexpr std::int64_t whole_video = std::numeric_limits<std::int64_t>::max();

QpcTime time_of(std::int64_t position) {
    return qpc0 + platform::duration_of_audio(position) + QpcTime(1);
}

/// Runs of equal frames, each as its length and its value.
Samples runs(std::initializer_list<std::pair<int, std::int16_t>> parts) {
    // Samples are interleaved stereo, so a run of 100 frames becomes 200 values.
    Samples samples;
    for (const auto& [frames, value] : parts)
        samples.insert(samples.end(), frames * 2, value);
    return samples;
}

platform::AudioPacket packet(std::int64_t position, int frames, std::int16_t value) {
    return {runs({{frames, value}}), time_of(position)};
}

// Each case offers a 480-frame packet to a track that ends at track_end. A packet up to 240 frames
// late is joined on without a gap; at 241 the whole gap becomes silence. An early one is never
// absorbed: at position 900 the 100 frames that the track already has are cut, at 521 one frame is
// left, and at 520 nothing.
TEST(TrackTimeline, AbsorbsJitterFillsGapsAndCutsOverlaps) {
    struct Case {
        std::int64_t track_end;
        std::int64_t position;
        Samples placed;
    };
    const Samples sound = runs({{100, 1}, {380, 2}});
    const Case cases[] = {
        {1000, 1000, sound},
        {1000, 1240, sound},
        {1000, 1241, runs({{241, 0}, {100, 1}, {380, 2}})},
        {1000, 900, runs({{380, 2}})},
        {1000, 521, runs({{1, 2}})},
        {1000, 520, {}},
        {0, -100, runs({{380, 2}})},
        {0, -48000, {}},
    };
    for (const Case& c : cases) {
        TrackTimeline timeline;
        timeline.pad_to(c.track_end);
        const auto placed = timeline.place_packet(qpc0, {sound, time_of(c.position)});
        EXPECT_EQ(placed ? placed->samples : Samples{}, c.placed) << c.position;
        // A packet that is cut away entirely has no start to compare, so this line then holds
        // trivially and the next one shows that the track's end did not move.
        EXPECT_EQ(placed ? placed->start : c.track_end, c.track_end);
        EXPECT_EQ(timeline.expected(), c.track_end + std::ssize(c.placed) / 2);
    }
    // One sample is half a stereo frame: nothing is placed, not even silence for the gap before
    // it.
    EXPECT_FALSE(TrackTimeline().place_packet(qpc0, {{7}, time_of(5000)}));
}

TEST(BlockWriter, WritesWholeBlocksAndBreaksThemAtAJump) {
    FakeMachine machine;
    const auto encoder = machine.encoder();
    // Blocks for track 3 are written once 4800 frames are held. 4000 and 1000 join into one block
    // of 5000, the next 100 wait, and the jump from 5100 to 9000 forces them out as a short block.
    // The second flush has nothing left and must not write an empty block.
    BlockWriter writer(3, 4800);
    for (const Block part : {Block{0, 4000}, {4000, 1000}, {5000, 100}, {9000, 100}})
        must(writer.push(*encoder, {part.start, Samples(part.frames * 2)}));
    must(writer.flush(*encoder));
    must(writer.flush(*encoder));
    EXPECT_THAT(machine.written.blocks[3], ElementsAre(Block{0, 5000}, Block{5000, 100}, Block{9000, 100}));
}

class Tracks : public testing::Test {
protected:
    // Declared before the encoder, which keeps a reference to it and so must be destroyed first.
    FakeMachine machine;
    std::unique_ptr<platform::Encoder> encoder = machine.encoder();
    std::shared_ptr<PacketChannel> first = std::make_shared<PacketChannel>();
    std::shared_ptr<PacketChannel> second = std::make_shared<PacketChannel>();
};

TEST_F(Tracks, TheMixIsTheSaturatedSumAndWaitsForTheSlowestSource) {
    AudioTracks tracks(*encoder, {first, second}, 0, qpc0);
    first->send({runs({{100, 32767}, {100, -30000}, {100, 5}}), time_of(0)});
    second->send(packet(0, 100, 32767));
    // The second source has delivered 100 frames, so the mix stops there although the first has
    // 300. 32767 + 32767 is held at 32767.
    must(tracks.pump_audio(time_of(300), whole_video));
    EXPECT_EQ(machine.written.samples[0], runs({{100, 32767}}));

    second->send({runs({{100, -30000}, {100, 7}}), time_of(100)});
    must(tracks.pump_audio(time_of(300), whole_video));
    // -30000 twice would be -60000 and is held at -32768; 5 + 7 fits and stays 12.
    EXPECT_EQ(machine.written.samples[0], runs({{100, 32767}, {100, -32768}, {100, 12}}));
    EXPECT_EQ(machine.written.samples[2], runs({{100, 32767}, {100, -30000}, {100, 7}}));
}

TEST_F(Tracks, ASourceThatFallsHalfASecondBehindIsPadded) {
    // The null channel stands for a source that never delivers. At exactly 24000 frames behind,
    // the mix still waits for it. One frame later the source is padded with silence up to 12001,
    // which is 12000 behind the clock, and the mix follows to there, while the first source's own
    // track is not held back.
    AudioTracks tracks(*encoder, {first, nullptr}, 100, qpc0);
    first->send(packet(0, 24000, 9));
    must(tracks.pump_audio(time_of(24000), whole_video));
    EXPECT_TRUE(machine.written.blocks[0].empty());

    must(tracks.pump_audio(time_of(24001), whole_video));
    EXPECT_EQ(machine.written.samples[0], runs({{12001, 9}}));
    EXPECT_EQ(machine.written.samples[1], runs({{24000, 9}}));
    EXPECT_EQ(machine.written.samples[2], runs({{12001, 0}}));
}

TEST_F(Tracks, EveryTrackIsCutOrPaddedToTheEnd) {
    AudioTracks tracks(*encoder, {first, second}, 100, qpc0);
    first->send(packet(71900, 500, 3));
    first->send(packet(72400, 500, 4));
    second->send(packet(0, 50, 8));
    // The first source's silence up to 71900 and 100 frames of its first packet reach the end at
    // 72000; the other 400 frames and the second packet fall beyond it. The second source is
    // padded from 50.
    must(tracks.finish(72000));
    EXPECT_EQ(machine.written.samples[0], runs({{50, 8}, {71850, 0}, {100, 3}}));
    EXPECT_EQ(machine.written.samples[1], runs({{71900, 0}, {100, 3}}));
    EXPECT_EQ(machine.written.samples[2], runs({{50, 8}, {71950, 0}}));
}

// Sound beyond the video so far waits for it, and the end cuts what never gets a picture.
TEST_F(Tracks, EachTrackAndTheMixEndWhereTheVideoDoes) {
    AudioTracks tracks(*encoder, {first, second}, 0, qpc0);
    first->send(packet(0, 1000, 3));
    second->send(packet(0, 1000, 4));
    // The clock allows 1000 frames but the video ends at 600, so 400 are held back. Finishing at
    // 800 releases 200 of them and drops the rest.
    must(tracks.pump_audio(time_of(1000), 600));
    EXPECT_EQ(machine.written.samples[0], runs({{600, 7}}));
    EXPECT_EQ(machine.written.samples[1], runs({{600, 3}}));

    must(tracks.finish(800));
    EXPECT_EQ(machine.written.samples[0], runs({{800, 7}}));
    EXPECT_EQ(machine.written.samples[1], runs({{800, 3}}));
    EXPECT_EQ(machine.written.samples[2], runs({{800, 4}}));
}

TEST(AudioCapture, KeepsTheOldestPacketsWhenNobodyTakesThem) {
    struct Flood final : platform::SoundStream {
        std::vector<platform::AudioPacket> read(std::chrono::milliseconds) override {
            // Returns at once without waiting, so the channel fills quickly; each packet carries
            // its own number as its time.
            return {{{}, QpcTime((*reads)++)}};
        }

        std::atomic<std::int64_t>* reads = nullptr;
    };
    std::atomic<std::int64_t> reads = 0;
    auto capture = must(AudioCapture::start("flood", [&] {
        auto stream = std::make_unique<Flood>();
        stream->reads = &reads;
        return stream;
    }));
    ASSERT_TRUE(test::eventually([&] { return reads > 2000; }));
    // The shared pointer keeps the channel alive beyond the capture. It is drained only after the
    // capture is gone, so that packets read later cannot move into the places that draining frees.
    const std::shared_ptr<PacketChannel> packets = capture->packets();
    capture.reset();

    std::int64_t count = 0;
    while (const auto next = packets->try_receive())
        ASSERT_EQ(next->qpc_time.count(), count++);
    // Over 2000 packets were read, and those kept are numbers 0 to 1023 without a gap.
    EXPECT_EQ(count, 1024);
}

// The scale is 32767 on both sides, so -2.0 ends at -32767 and not -32768. -0.99999 gives
// -32766.67 and 0.5 gives 16383.5, both cut towards zero; a NaN becomes silence.
TEST(Samples, FloatsAreClampedAndTruncated) {
    const float values[] = {1.5F, -0.99999F, -2.0F, 0.5F, std::nanf("")};
    EXPECT_THAT(platform::to_samples({reinterpret_cast<const char*>(values), sizeof values},
                                     platform::SampleFormat::Float32),
                ElementsAre(32767, -32766, -32767, 16383, 0));
}

} // namespace
} // namespace quorvine::recorder
