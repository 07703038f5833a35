/*
 * Builds small MP4 byte strings box by box and checks what probe_mp4_tracks reads from each: a
 * length in seconds with a count of sound tracks, or nothing at all. A fresh Reader goes over the
 * bytes of each case.
 */
#include "mp4/track_probe.hpp"

#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

namespace quorvine::mp4 {
namespace {

using test::box;

// The defaults give 8500 / 1000 = 8.5 seconds, the length the cases expect. track("vide", 0) keeps
// the duration but has a timescale of zero, from which no length can be worked out.
std::string track(std::string_view handler, int timescale = 1000, int duration = 8500) {
    return test::track_box(handler, test::timing_box("mdhd", timescale, duration));
}

TEST(TrackProbe, FindsTheVideosLengthAndCountsTheSoundTracks) {
    const std::string sound = track("soun", 48000, 1);
    // A box header that claims 4096 bytes with nothing behind it. After the moov box it does not
    // spoil the answer; before it, the tracks are not reached.
    const std::string cut_short = test::words({4096}) + "mdat";
    const std::pair<std::string, std::optional<Mp4TrackProbe>> cases[] = {
        {box("mdat", "frames") + box("moov", sound + track("vide") + track("text") + sound), {{8.5, 2}}},
        {box("moov", track("vide", 1000, 0) + track("vide") + track("vide", 0)), {{8.5, 0}}},
        {box("moov", box("trak") + sound) + cut_short, {{0, 1}}},
        {box("moov", sound + track("vide", 0)), std::nullopt},
        {box("moov", test::track_box("vide", "")), std::nullopt},
        {cut_short + box("moov", track("vide")), std::nullopt},
    };
    for (const auto& [bytes, expected] : cases) {
        Reader reader(bytes);
        EXPECT_EQ(probe_mp4_tracks(reader), expected) << testing::PrintToString(bytes);
    }
}

} // namespace
} // namespace quorvine::mp4
