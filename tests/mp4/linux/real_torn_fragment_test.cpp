#include "base/numbers.hpp"
#include "base/text.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

#include <fstream>

namespace quorvine::mp4 {
namespace {

constexpr int fps = 60;

std::int64_t frames_by_ffprobe(const std::string& video) {
    const std::string count =
        test::output_of("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                    "stream=nb_read_frames", "-of", "csv=p=0", video});
    return parse_integer<std::int64_t>(trim(count, " \n,")).value();
}

/// Fragments of a second, of pictures of the given size, with 14 seconds of silence, or of another sound, in
/// the given sound coding.
void write_video(const std::string& video, std::string_view format, std::string_view sound_coding,
                 int seconds, std::string_view picture = "64x48",
                 std::string_view sound = "anullsrc=r=48000:cl=stereo") {
    test::output_of("ffmpeg", {"-v",
                               "error",
                               "-y",
                               "-f",
                               "lavfi",
                               "-i",
                               fmt::format("testsrc=d={}:s={}:r={}", seconds, picture, fps),
                               "-f",
                               "lavfi",
                               "-i",
                               std::string(sound),
                               "-t",
                               "14",
                               "-c:v",
                               "libx264",
                               "-threads",
                               "1",
                               "-g",
                               std::to_string(fps),
                               "-c:a",
                               std::string(sound_coding),
                               "-movflags",
                               "empty_moov+frag_keyframe+default_base_moof",
                               "-f",
                               std::string(format),
                               video});
}

/// Zeros over `count` bytes of the video from `at`, as a write that never reached the disk leaves them.
void write_zeros(const std::string& video, std::uint64_t at, std::uint64_t count) {
    std::fstream file(to_path(video), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    file << std::string(count, '\0');
}

std::optional<std::uint64_t> torn_start_of(const std::string& video) {
    Reader reader = test::must(Reader::open(to_path(video)));
    return torn_fragment_start(reader);
}

// PCM silence fills whole pages with zeros, as a write that never reached the disk does, but it plays: only
// the zeros of samples whose coding cannot hold them are damage.
TEST(TornFragment, KeepsEveryFrameOfAVideoWithPcmSilence) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "silence.mov");
    write_video(video, "mov", "pcm_s16le", 14);
    EXPECT_EQ(torn_start_of(video), std::nullopt);
    const std::optional<VideoLength> length = read_video_length(to_path(video));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, 14 * fps);
    EXPECT_EQ(frames_by_ffprobe(video), 14 * fps);
}

// A page of zeros in the video or AAC of the last fragment, as a power cut leaves it, takes that fragment,
// and what is left plays every frame that its length counts.
TEST(TornFragment, CutsAPageOfZerosInTheLastFragmentOfAVideoWithAac) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "sound.mp4");
    // Pictures large enough that the last fragment's media data holds whole pages.
    write_video(video, "mp4", "aac", 3, "320x240");
    Reader reader = test::must(Reader::open(to_path(video)));
    const BoxList top_level = reader.top_level();
    const auto last_moof = std::ranges::find_if(top_level.boxes.rbegin(), top_level.boxes.rend(),
                                                [](const Box& box) { return box.is("moof"); });
    ASSERT_NE(last_moof, top_level.boxes.rend());
    const Box media = *last_moof.base();
    ASSERT_TRUE(media.is("mdat"));
    const std::uint64_t moof_start = last_moof->payload_start - 8;
    const std::uint64_t page = (media.payload_start + 4095) / 4096 * 4096;
    ASSERT_LE(page + 4096, media.end);
    write_zeros(video, page, 4096);
    EXPECT_EQ(torn_start_of(video), moof_start);
    test::must(cut_torn_fragment(to_path(video)));
    EXPECT_EQ(std::filesystem::file_size(to_path(video)), moof_start);
    EXPECT_EQ(torn_start_of(video), std::nullopt);
    const std::optional<VideoLength> length = read_video_length(to_path(video));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, frames_by_ffprobe(video));
    EXPECT_LT(length->frames, 3 * fps);
}

/// What FFmpeg says is wrong with each stream of the video as it decodes all of them.
std::string decoding_errors(const std::string& video) {
    const platform::Command command{"ffmpeg", {"-v", "error", "-i", video, "-map", "0", "-f", "null", "-"}};
    const platform::RunOutcome outcome = test::must(platform::run_command(command));
    return outcome.succeeded() ? std::string(trim(outcome.errors)) : "failed: " + outcome.errors;
}

/// Where each packet of the video's pictures begins.
std::vector<std::uint64_t> picture_starts(const std::string& video) {
    const std::string lines =
        test::output_of("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pos",
                                    "-of", "csv=p=0", video});
    std::vector<std::uint64_t> starts;
    for (const std::string_view line : split(lines, "\n"))
        if (const auto start = parse_integer<std::uint64_t>(trim(line, " ,\r")))
            starts.push_back(*start);
    return starts;
}

// A lost page that holds the end of a fragment's media data and the start of the next fragment leaves too few
// zeros in the first to fill a page of it, and none over the length of a NAL unit where no picture begins in
// them: they end its last samples, which no H.264 or AAC sample does, and the cut takes that fragment, so
// that every stream of what is left decodes.
TEST(TornFragment, CutsTheFragmentWhoseEndALostPageHeld) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "sound.mp4");
    // A tone, whose frames of AAC fill pages at the end of each fragment.
    write_video(video, "mp4", "aac", 3, "320x240", "sine=f=440:r=48000");
    Reader reader = test::must(Reader::open(to_path(video)));
    const std::vector<Box> boxes = reader.top_level().boxes;
    const std::vector<std::uint64_t> pictures = picture_starts(video);
    // Of a fragment after the first, so that what is left holds pictures.
    std::optional<std::uint64_t> page;
    std::uint64_t fragment_start = 0;
    const auto first = std::ranges::find_if(boxes, [](const Box& box) { return box.is("moof"); });
    for (auto index = static_cast<std::size_t>(first - boxes.begin()) + 2; !page && index + 2 < boxes.size();
         ++index) {
        const Box& media = boxes[index + 1];
        const std::uint64_t start = (media.end - 1) / 4096 * 4096;
        if (boxes[index].is("moof") && media.is("mdat") && start > media.payload_start &&
            start + 4096 <= reader.size() && std::ranges::none_of(pictures, [&](std::uint64_t picture) {
                return start <= picture && picture < media.end;
            })) {
            page = start;
            fragment_start = boxes[index].payload_start - 8;
        }
    }
    ASSERT_TRUE(page);
    write_zeros(video, *page, 4096);
    EXPECT_EQ(torn_start_of(video), fragment_start);
    test::must(cut_torn_fragment(to_path(video)));
    EXPECT_EQ(std::filesystem::file_size(to_path(video)), fragment_start);
    EXPECT_EQ(decoding_errors(video), "");
    const std::optional<VideoLength> length = read_video_length(to_path(video));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->frames, frames_by_ffprobe(video));
}

// The recorder writes a video again in pieces of a MiB after a refused flush, so a cut can keep the piece
// that ends inside a fragment's "moof" and lose both the rest of it and the fragment's own write. The zeros
// that end its last track's run of samples, whose boxes are whole, say that their samples hold no bytes:
// FFmpeg refuses the whole file then, and the cut takes that fragment so that the whole ones before it play.
TEST(TornFragment, CutsTheFragmentWhoseMovieFragmentEndsInZeros) {
    const test::ScratchFolder folder;
    const std::string video = to_utf8(folder / "sound.mp4");
    // A tone, whose frames of AAC differ in size, so that the sound's run lists each size.
    write_video(video, "mp4", "aac", 4, "64x48", "sine=f=440:r=48000");
    Reader reader = test::must(Reader::open(to_path(video)));
    const std::vector<Box> boxes = reader.top_level().boxes;
    // The third fragment's, so that two whole ones come before it and more after it.
    std::vector<Box> fragments;
    std::ranges::copy_if(boxes, std::back_inserter(fragments), [](const Box& box) { return box.is("moof"); });
    ASSERT_GE(fragments.size(), 4U);
    const Box& damaged = fragments[2];
    const std::uint64_t fragment_start = damaged.payload_start - 8;
    // The sound's run of samples is the last box of the "moof", and its last entries hold sizes.
    constexpr std::uint64_t zeros = 32;
    write_zeros(video, damaged.end - zeros, zeros);
    const platform::RunOutcome refused = test::must(platform::run_command(
        platform::Command{"ffprobe",
                          {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                           "stream=nb_read_frames", "-of", "csv=p=0", video}}));
    EXPECT_EQ(trim(refused.output, " \n,"), "");

    EXPECT_EQ(torn_start_of(video), fragment_start);
    test::must(cut_torn_fragment(to_path(video)));
    EXPECT_EQ(std::filesystem::file_size(to_path(video)), fragment_start);
    EXPECT_EQ(torn_start_of(video), std::nullopt);
    EXPECT_EQ(read_video_length(to_path(video)), (VideoLength{2 * fps, 2.0}));
    EXPECT_EQ(frames_by_ffprobe(video), 2 * fps);
}

} // namespace
} // namespace quorvine::mp4
