/*
 * Checks the keyframe reader on MP4 files put together in memory, box by box. The helpers nest a
 * track in a movie and hand the bytes to the reader, so each test states only the tables it is
 * about. Track times count hundredths of a second, movie times thousandths.
 */
#include "mp4/keyframes.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <cmath>

namespace quorvine::mp4 {
namespace {

using test::box;
using test::timing_box;
using test::words;

std::string track(std::string_view tables, std::string_view edits = {}, std::string_view handler = "vide") {
    return test::track_box(handler, timing_box("mdhd", 100), tables, edits);
}

std::string movie(const std::string& tracks) {
    return box("moov", timing_box("mvhd", 1000, 2500) + tracks);
}

std::optional<Mp4Timing> timing_of(std::string file) {
    Reader reader(std::move(file));
    return read_mp4_keyframes(reader);
}

// Throws if the file has no timing at all; an empty result means a readable movie without a
// keyframe.
std::optional<double> keyframe_of(const std::string& tracks, double seconds) {
    return timing_of(movie(tracks)).value().video.keyframe_at_or_before(seconds);
}

/// Samples at 0, 1, 2, 3, 3.5, 4 and 4.5 seconds.
const std::string samples = box("stts", words({0, 3, 3, 100, 0, 7, 4, 50}));

TEST(Keyframes, AreTheSyncSamplesOrElseEverySample) {
    struct Case {
        std::string sync_table;
        double asked;
        std::optional<double> found;
    };
    // Sync samples are numbered from 1, so 2, 4 and 6 lie at 1, 3 and 4 seconds. A number that
    // does not rise, or one past the seventh sample, ends the list: 1, 3, 3, 6 stops at 2 seconds.
    // A table shorter than its count is ignored, while an empty one means no keyframes. A time
    // before the first keyframe, or NAN, gives the first.
    const Case cases[] = {
        {"", 2.99, 2},
        {"", 3.7, 3.5},
        {"", 1e300, 4.5},
        {"", NAN, 0},
        {box("stss", words({0, 3, 2, 4, 6})), 3.99, 3},
        {box("stss", words({0, 3, 2, 4, 6})), 4, 4},
        {box("stss", words({0, 3, 2, 4, 6})), -1e300, 1},
        {box("stss", words({0, 4, 1, 3, 3, 6})), 9, 2},
        {box("stss", words({0, 2, 1, 8})), 9, 0},
        {box("stss", words({0, 2, 1})), 9, 4.5},
        {box("stss", words({0, 0})), 9, std::nullopt},
    };
    for (const auto& [sync_table, asked, found] : cases)
        EXPECT_EQ(keyframe_of(track(samples + sync_table), asked), found) << asked;
}

TEST(Keyframes, AreShiftedByTheEditList) {
    // The empty edit of 505 thousandths rounds to 51 hundredths, and the next edit skips 10 of
    // them, which leaves 0.41.
    EXPECT_EQ(keyframe_of(track(samples, words({0, 2, 505, -1, 0, 900, 10, 0})), 0), 0.41);
    EXPECT_EQ(keyframe_of(track(samples, words({0, 1, 505, -1, 0})), 0), 0.5);
    EXPECT_EQ(keyframe_of(track(samples, words({0, 1, 900, 25, 0})), 0.7), -0.25);
    // Two edits are announced but one is there, so the list is ignored.
    EXPECT_EQ(keyframe_of(track(samples, words({0, 2, 900, 25, 0})), 0.7), 0);
}

TEST(Keyframes, ComeFromTheFirstUsableVideoTrack) {
    const std::string sound = track(box("stts", words({0, 1, 9, 1})), {}, "soun");
    // The middle track announces five entries and holds none, so the search goes on to the next.
    EXPECT_EQ(keyframe_of(sound + track(box("stts", words({0, 5}))) + track(samples), 1.5), 1);
    EXPECT_EQ(keyframe_of(sound, 1.5), std::nullopt);
    EXPECT_EQ(timing_of(movie(sound)).value().duration_sec, 2.5);
}

TEST(Keyframes, ADamagedFileHasNoTiming) {
    const std::string intact = box("mdat", "data") + movie(track(samples));
    // Seven bytes are too few for a box header and are tolerated; a box that claims 99 bytes and
    // runs past the end is not.
    EXPECT_TRUE(timing_of(intact + "1234567"));
    EXPECT_FALSE(timing_of(intact + words({99}) + "mdat"));
    EXPECT_FALSE(timing_of(movie(track(samples) + words({99}) + "trak")));
    EXPECT_FALSE(timing_of(box("moov", timing_box("mvhd", 0))));
    EXPECT_FALSE(timing_of(box("mdat")));
}

TEST(Keyframes, BillionsOfAnnouncedSamplesCostNoMoreThanTheirEntries) {
    constexpr std::int64_t most = 0xFFFFFFFF;
    const std::string table = box("stts", words({0, 4, most, 1, most, 0, most, most, most, most}));
    const VideoTiming video = timing_of(movie(track(table))).value().video;
    // One item for each table entry, not for each sample.
    EXPECT_EQ(video.sync_times.size(), 4u);
    EXPECT_EQ(video.keyframe_at_or_before(1'000'000.255), 1'000'000.25);
    // The later runs span about 1.8e19 ticks each, more than a signed 64-bit integer holds.
    EXPECT_GT(video.keyframe_at_or_before(1e300), 9e16);
    // Sample 4294967295 starts 4294967294 ticks in.
    EXPECT_EQ(keyframe_of(track(table + box("stss", words({0, 2, 1, most}))), 1e9), 42'949'672.94);
}

} // namespace
} // namespace quorvine::mp4
