#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_engine.hpp"
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "mp4/reader.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/linux/environment.hpp"
#include "support/linux/media_probe.hpp"
#include "support/testing.hpp"

#include <csignal>
#include <fstream>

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

constexpr std::uint64_t page = 4096;

/// Where the packets of the video's or of its sound's streams lie, by FFmpeg's reading, which gives what it
/// can of a file that is still being written.
std::vector<std::pair<std::uint64_t, std::uint64_t>> packets_of(const Path& video, const char* streams) {
    const platform::Command command{"ffprobe",
                                    {"-v", "quiet", "-select_streams", streams, "-show_entries",
                                     "packet=pos,size", "-of", "csv=p=0", to_utf8(video)}};
    const platform::RunOutcome outcome = must(platform::run_command(command));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> packets;
    for (const std::string_view line : split(outcome.output, "\n")) {
        const std::vector<std::string_view> fields = split(line, ",");
        const auto size = fields.size() == 2 ? parse_integer<std::uint64_t>(fields[0]) : std::nullopt;
        const auto position =
            fields.size() == 2 ? parse_integer<std::uint64_t>(trim(fields[1])) : std::nullopt;
        if (size && position)
            packets.emplace_back(*position, *position + *size);
    }
    return packets;
}

/// The "mdat" of each fragment whose boxes are in `bytes`, after the movie box and the "mdat" before them.
std::vector<mp4::Box> media_of_fragments(const std::string& bytes) {
    const std::vector<mp4::Box> boxes = boxes_of(bytes);
    std::vector<mp4::Box> media;
    for (std::size_t index = 0; index + 1 < boxes.size(); ++index)
        if (boxes[index].is("moof") && boxes[index + 1].is("mdat") && boxes[index + 1].end <= bytes.size())
            media.push_back(boxes[index + 1]);
    return media;
}

/// A page of the file whose start lies in the sound at the end of a fragment's media data and whose end in a
/// fragment after it, so that its loss leaves that fragment's video whole and its sound ending in zeros, too
/// few to fill a page.
std::optional<std::uint64_t> page_at_the_end_of_a_fragments_sound(const Path& video) {
    const std::string bytes = [&] {
        std::ifstream file(video, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    const std::vector<mp4::Box> media = media_of_fragments(bytes);
    if (media.size() < 2)
        return std::nullopt;
    const auto sound = packets_of(video, "a");
    const auto pictures = packets_of(video, "v");
    for (const mp4::Box& fragment : media) {
        const std::uint64_t start = (fragment.end - 1) / page * page;
        const auto within = [&](const std::pair<std::uint64_t, std::uint64_t>& packet) {
            return packet.first <= start && start < packet.second;
        };
        const bool video_after = std::ranges::any_of(pictures, [&](const auto& packet) {
            return packet.second > start && packet.first < fragment.end;
        });
        if (start > fragment.payload_start && start + page <= media.back().end && !video_after &&
            std::ranges::any_of(sound, within))
            return start;
    }
    return std::nullopt;
}

/// Records the screen, with a sound source that is never there and so silence in AAC, and is killed once the
/// video holds such a page.
void record_and_die(const Path& folder) {
    const recorder::CaptureConfig config{
        .audio_sources = {{"absent", "pid:"}}, .width = 320, .height = 180, .fps = 30, .gop_frames = 10};
    RecordingEngine engine(folder, config, {.spawn = spawn_capture}, 0);
    EngineNotices notices;
    engine.start_recording({.map = "Ascent"}, false, notices);
    const Path video = engine.active()->paths.recording_mp4;
    if (eventually([&] { return page_at_the_end_of_a_fragments_sound(video).has_value(); }))
        std::raise(SIGKILL);
}

/// What FFmpeg says is wrong with each stream of the video as it decodes all of them.
std::string decoding_errors(const Path& video) {
    const platform::Command command{"ffmpeg",
                                    {"-v", "error", "-i", to_utf8(video), "-map", "0", "-f", "null", "-"}};
    const platform::RunOutcome outcome = must(platform::run_command(command));
    return outcome.succeeded() ? std::string(trim(outcome.errors)) : "failed: " + outcome.errors;
}

// A power cut loses whole pages, and a lost page that holds the end of one fragment's media data reads as
// zeros there, too few to fill a page, and as a hole where the next fragment begins. The start cuts a killed
// recording of our own back to before the fragment whose sound the zeros end, whether the page is lost alone,
// with all that follows it, or is the file's last, and every stream of what it keeps decodes.
TEST(RecoveryDeathTest, CutsAKilledRecordingBackBeforeTheFragmentThatALostPageEnds) {
    const ScratchFolder recorded;
    {
        const standin::VirtualDisplay display(320, 240);
        const ScopedEnvironment on_display(display.environment());
        ASSERT_EXIT(record_and_die(recorded.path()), testing::KilledBySignal(SIGKILL), "");
    }
    const std::vector<std::string> files = recorded.files();
    const auto name =
        std::ranges::find_if(files, [](const std::string& file) { return file.ends_with(".recording.mp4"); });
    ASSERT_NE(name, files.end());
    const std::optional<std::uint64_t> lost = page_at_the_end_of_a_fragments_sound(recorded / *name);
    ASSERT_TRUE(lost);
    // The fragments that the kill left whole, and the one whose end the page holds.
    std::string video = recorded.read(*name);
    const std::vector<mp4::Box> media = media_of_fragments(video);
    video.resize(media.back().end);
    const auto ended = std::ranges::find_if(media, [&](const mp4::Box& box) { return box.end > *lost; });
    const std::uint64_t kept = ended == media.begin() ? boxes_of(video)[1].end : std::prev(ended)->end;
    const auto with_zeros = [](std::string bytes, std::uint64_t from, std::uint64_t to) {
        return bytes.replace(from, to - from, std::string(to - from, '\0'));
    };
    const std::pair<std::string, std::string> cases[] = {
        {"a lost page", with_zeros(video, *lost, *lost + page)},
        {"zeros to the end", with_zeros(video, *lost, video.size())},
        {"the last page lost", with_zeros(video.substr(0, ended->end), *lost, ended->end)},
    };
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        const ScratchFolder folder;
        const RecordingMeta closed = recover(folder, damaged);
        const Path cut = folder / (stem + ".mp4");
        EXPECT_EQ(folder.read(stem + ".mp4"), damaged.substr(0, kept));
        EXPECT_EQ(decoding_errors(cut), "");
        EXPECT_GT(closed.frames, 0);
        EXPECT_EQ(closed.frames, std::ssize(decode_colours(cut)));
    }
}

} // namespace
} // namespace quorvine::core
