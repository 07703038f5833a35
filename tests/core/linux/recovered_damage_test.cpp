#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "mp4/reader.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace test;

const std::string stem = "quorvine_2025-03-14_21-05-09";
constexpr int fps = 30;

/// Twenty seconds of FFmpeg's fragments, with the sound in the given coding: one fragment a second for
/// `short_seconds` seconds, then one fragment for the rest.
std::string video_of(const ScratchFolder& folder, std::string_view format, std::string_view sound_coding,
                     int short_seconds) {
    std::string keyframes = "0";
    for (int second = 1; second <= short_seconds; ++second)
        keyframes += fmt::format(",{}", second);
    const std::string path = to_utf8(folder / "made.mp4");
    output_of("ffmpeg", {"-v",
                         "error",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         fmt::format("testsrc=d=20:s=320x240:r={}", fps),
                         "-f",
                         "lavfi",
                         "-i",
                         "anullsrc=r=48000:cl=stereo",
                         "-t",
                         "20",
                         "-c:v",
                         "libx264",
                         "-threads",
                         "1",
                         "-g",
                         "1000",
                         "-force_key_frames",
                         keyframes,
                         "-c:a",
                         std::string(sound_coding),
                         "-movflags",
                         "empty_moov+frag_keyframe+default_base_moof",
                         "-f",
                         std::string(format),
                         path});
    return folder.read("made.mp4");
}

/// The top-level boxes of `bytes`.
std::vector<mp4::Box> boxes_of(const std::string& bytes) {
    mp4::Reader reader(bytes);
    return reader.top_level().boxes;
}

/// Closes the recording whose live record and video a start finds, as the next start does.
RecordingMeta recover(const ScratchFolder& folder, const std::string& video) {
    const RecordingMeta live{
        .file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
    folder.write(stem + ".recording.json", recording_meta_json(live));
    folder.write(stem + ".recording.mp4", video);
    const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
    return recovered.size() == 1 ? recovered[0] : RecordingMeta{};
}

// PCM silence is pages of zeros that play: a start closes such a recording with every frame.
TEST(Recovery, KeepsEveryFrameOfAVideoWithPcmSilence) {
    const ScratchFolder folder;
    const std::string video = video_of(folder, "mov", "pcm_s16le", 19);
    const RecordingMeta closed = recover(folder, video);
    EXPECT_EQ(closed.frames, 20 * fps);
    EXPECT_EQ(folder.read(stem + ".mp4"), video);
}

// A power cut left pages of zeros in a fragment of a second and in the long fragment after it. The start cuts
// the video back to the fragments before both at once, and a start that finds the cut video under its live
// record again, as a kill before the record was saved leaves it, cuts nothing more.
TEST(Recovery, CutsTheDamageOfALongFragmentAndOfTheOneBeforeItAtOnce) {
    const ScratchFolder folder;
    std::string video = video_of(folder, "mp4", "aac", 8);
    const std::vector<mp4::Box> boxes = boxes_of(video);
    std::vector<std::size_t> fragments;
    for (std::size_t index = 0; index < boxes.size(); ++index)
        if (boxes[index].is("moof"))
            fragments.push_back(index);
    ASSERT_EQ(fragments.size(), 9U);
    // In the fragment of the eighth second, and in the one of the last twelve.
    for (const std::size_t fragment : {fragments[7], fragments[8]}) {
        const mp4::Box& media = boxes.at(fragment + 1);
        ASSERT_TRUE(media.is("mdat"));
        const std::uint64_t page = (media.payload_start + 4095) / 4096 * 4096;
        ASSERT_LE(page + 4096, media.end);
        video.replace(page, 4096, std::string(4096, '\0'));
    }
    const std::uint64_t kept = boxes[fragments[7]].payload_start - 8;

    const RecordingMeta closed = recover(folder, video);
    EXPECT_EQ(closed.frames, 7 * fps);
    const std::string cut = folder.read(stem + ".mp4");
    EXPECT_EQ(cut, video.substr(0, kept));

    must(platform::remove_file(folder / (stem + ".mp4")));
    must(platform::remove_file(folder / (stem + ".json")));
    EXPECT_EQ(recover(folder, cut).frames, 7 * fps);
    EXPECT_EQ(folder.read(stem + ".mp4"), cut);
}

} // namespace
} // namespace quorvine::core
