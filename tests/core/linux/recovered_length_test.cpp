#include "analysis/video_reader.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/linux/media_probe.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <cmath>

namespace quorvine::core {
namespace {

using namespace test;

const std::string stem = "quorvine_2025-03-14_21-05-09";
constexpr int fps = 30;

/// Three seconds in fragments of ten frames, written as a recording writes them, or with more flags and
/// options of the muxer.
std::string fragmented_video(const ScratchFolder& folder, std::string_view more_flags = "",
                             const std::vector<std::string>& more = {}, std::string_view picture = "64x48") {
    std::vector<std::string> options{"-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     fmt::format("testsrc=d=3:s={}:r={}", picture, fps),
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=d=3",
                                     "-map",
                                     "0",
                                     "-map",
                                     "1",
                                     "-c:v",
                                     "libx264",
                                     "-threads",
                                     "1",
                                     "-g",
                                     "10",
                                     "-movflags",
                                     fmt::format("empty_moov+frag_keyframe+default_base_moof{}", more_flags)};
    options.insert(options.end(), more.begin(), more.end());
    options.push_back(to_utf8(folder / "video.mp4"));
    output_of("ffmpeg", options);
    return folder.read("video.mp4");
}

// The live record says 0 until the recording ends; a recording closed at the next start is as long as what
// its video holds.
TEST(Recovery, TakesTheLengthThatTheVideoHoldsWhereItCanBeRead) {
    const ScratchFolder made;
    const std::string whole = fragmented_video(made);
    struct Case {
        std::string video;
        /// Where a cut left it: before it took its final name or after.
        std::string suffix;
        bool readable = true;
        /// Or as a cut left it, before its first content reached the disk.
        bool live_record_reads = true;
    };
    const Case cases[] = {
        {whole, ".recording.mp4"},
        {whole.substr(0, whole.size() * 3 / 4), ".recording.mp4"},
        {whole.substr(0, whole.size() / 3), ".mp4"},
        {whole.substr(0, 1000), ".recording.mp4", false},
        {"no video at all", ".recording.mp4", false},
        {whole.substr(0, whole.size() * 3 / 4), ".recording.mp4", true, false},
        {whole.substr(0, whole.size() / 3), ".mp4", true, false},
    };
    for (const Case& tried : cases) {
        const ScratchFolder folder;
        const RecordingMeta live{
            .file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
        folder.write(stem + ".recording.json", tried.live_record_reads ? recording_meta_json(live) : "");
        folder.write(stem + tried.suffix, tried.video);

        const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
        ASSERT_EQ(recovered.size(), 1u);
        const Path video = folder / (stem + ".mp4");
        const std::int64_t frames = tried.readable ? std::ssize(decode_colours(video)) : 0;
        EXPECT_EQ(recovered[0].frames, frames) << tried.video.size();
        EXPECT_DOUBLE_EQ(recovered[0].duration_sec, static_cast<double>(frames) / fps) << tried.video.size();
        EXPECT_EQ(load_recent_recordings(folder.path()).at(0), recovered[0]);
    }
    EXPECT_EQ(std::ssize(decode_colours(made / "video.mp4")), 3 * fps);
}

/// Closes one live record beside `video` as the next start does.
RecordingMeta recover_video(const ScratchFolder& folder, const std::string& video) {
    const RecordingMeta live{
        .file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
    folder.write(stem + ".recording.json", recording_meta_json(live));
    folder.write(stem + ".recording.mp4", video);
    const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
    return recovered.size() == 1 ? recovered[0] : RecordingMeta{};
}

struct Played {
    std::int64_t frames = 0;
    /// As the file's boxes give it.
    double seconds = 0;
    /// What ffprobe said was wrong with the file while it read it.
    std::string complaints;
};

/// What ffprobe finds of the video when it decodes it, or nothing when it refuses the file.
std::optional<Played> played_by_ffprobe(const Path& video) {
    const platform::Command command{"ffprobe",
                                    {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                     "stream=duration,nb_read_frames", "-of", "csv=p=0", to_utf8(video)}};
    const platform::RunOutcome outcome = must(platform::run_command(command));
    const auto fields = split_first(trim(outcome.output, " \n,"), ",");
    const auto seconds = fields ? parse_double(fields->first) : std::nullopt;
    const auto frames = fields ? parse_integer<std::int64_t>(fields->second) : std::nullopt;
    if (!outcome.succeeded() || !seconds || !frames)
        return std::nullopt;
    return Played{*frames, *seconds, std::string(trim(outcome.errors))};
}

/// The frames that the application's own reader gives, or nothing when it refuses the file.
std::optional<std::int64_t> frames_by_our_reader(const Path& video) {
    Result<analysis::VideoReader> reader = analysis::VideoReader::open(video);
    std::int64_t frames = 0;
    for (; reader; ++frames) {
        const Result<const analysis::VideoFrame*> frame = reader->read_frame(-INFINITY);
        if (!frame)
            return std::nullopt;
        if (!*frame)
            return frames;
    }
    return std::nullopt;
}

/// A box's 32-bit size.
std::size_t size_at(const std::string& bytes, std::size_t offset) {
    std::size_t size = 0;
    for (const char byte : std::string_view(bytes).substr(offset, 4))
        size = size << 8 | static_cast<unsigned char>(byte);
    return size;
}

// A recording killed while it wrote its last fragment. Cut inside that fragment's "moof", the video was
// opened by no reader at all; cut back to the fragments before it, it plays in every reader what its record
// says. A cut in the "mdat" costs the frames of that fragment that were in the file as well, since readers
// take the fragment's length from its "moof" even where its frames are missing.
TEST(Recovery, CutsATornLastFragmentBackSoThatItPlaysWhatItsRecordSays) {
    const ScratchFolder made;
    const std::string whole = fragmented_video(made);
    const std::size_t moof = whole.rfind("moof") - 4;
    const std::size_t mdat = moof + size_at(whole, moof);
    const std::size_t end = mdat + size_at(whole, mdat);
    ASSERT_EQ(whole.substr(mdat + 4, 4), "mdat");
    for (const std::size_t cut : {moof + 1, moof + 8, moof + 100, (moof + mdat) / 2, mdat - 1, mdat, mdat + 4,
                                  mdat + 8, mdat + 600, (mdat + end) / 2, end - 1}) {
        const ScratchFolder folder;
        const RecordingMeta recovered = recover_video(folder, whole.substr(0, cut));
        const Path video = folder / (stem + ".mp4");
        const std::string kept = folder.read(stem + ".mp4");
        EXPECT_EQ(kept.size(), moof) << cut;
        EXPECT_TRUE(whole.starts_with(kept)) << cut;
        EXPECT_EQ(recovered.frames, 3 * fps - 10) << cut;
        EXPECT_DOUBLE_EQ(recovered.duration_sec, static_cast<double>(recovered.frames) / fps) << cut;
        const std::optional<Played> played = played_by_ffprobe(video);
        EXPECT_TRUE(played) << cut;
        EXPECT_EQ(played.value_or(Played{}).frames, recovered.frames) << cut;
        EXPECT_NEAR(played.value_or(Played{}).seconds, recovered.duration_sec, 1e-6) << cut;
        EXPECT_EQ(frames_by_our_reader(video), recovered.frames) << cut;
        EXPECT_EQ(recovered.media_stamp.value_or(MediaStamp{}).bytes, moof) << cut;
    }
}

// A recorder that could not keep up holds a picture over several frames' time, as one longer sample. The
// record of a recording closed at the next start says what such a video plays, whole or cut back after a
// torn fragment: its frames and the time that they cover, not its frames at the recording's rate.
TEST(Recovery, TakesTheLengthThatAVideoWithHeldPicturesPlays) {
    const ScratchFolder made;
    const std::string whole = fragmented_video(
        made, "",
        {"-vf", R"(select=not(between(t\,0.45\,1.25)+between(t\,2.05\,2.55)))", "-fps_mode", "passthrough"});
    for (const std::size_t size : {whole.size(), whole.rfind("moof") + 100}) {
        const ScratchFolder folder;
        const RecordingMeta recovered = recover_video(folder, whole.substr(0, size));
        const std::optional<Played> played = played_by_ffprobe(folder / (stem + ".mp4"));
        ASSERT_TRUE(played) << size;
        EXPECT_EQ(recovered.frames, played->frames) << size;
        EXPECT_NEAR(recovered.duration_sec, played->seconds, 1e-6) << size;
        EXPECT_GT(recovered.duration_sec, static_cast<double>(recovered.frames) / fps + 1) << size;
    }
}

/// Where each top-level box of the file begins, and its kind.
std::vector<std::pair<std::size_t, std::string>> top_level_boxes(const std::string& bytes) {
    std::vector<std::pair<std::size_t, std::string>> boxes;
    for (std::size_t start = 0; start + 8 <= bytes.size() && size_at(bytes, start) >= 8;
         start += size_at(bytes, start))
        boxes.emplace_back(start, bytes.substr(start + 4, 4));
    return boxes;
}

// A power cut can leave zeros in place of any unflushed write of a growing video, not only at its end. From
// the fragment that the hole damaged on, players either refuse the video or miscount it; cut back to the
// fragments before it, the video plays what its record says, in every reader.
TEST(Recovery, CutsAVideoBackToTheFragmentsBeforeAHoleInIt) {
    const ScratchFolder made;
    std::string whole = fragmented_video(made);
    // Without its index, as a video still being written is.
    whole.resize(whole.rfind("mfra") - 4);
    std::vector<std::size_t> fragments;
    for (const auto& [start, kind] : top_level_boxes(whole))
        if (kind == "moof")
            fragments.push_back(start);
    ASSERT_EQ(fragments.size(), 9u);
    for (const std::size_t damaged : {std::size_t{4}, fragments.size() - 1}) {
        const std::size_t moof = fragments[damaged];
        const std::size_t mdat = moof + size_at(whole, moof);
        const std::size_t end = mdat + size_at(whole, mdat);
        // Over the "moof" header, inside its track fragments, over the "mdat" header, and over all of it.
        for (const auto& [at, length] :
             {std::pair{moof, std::size_t{8}}, std::pair{moof + 40, std::size_t{64}},
              std::pair{mdat, std::size_t{8}}, std::pair{moof, end - moof}}) {
            SCOPED_TRACE(fmt::format("fragment {}, {} zeros at {}", damaged, length, at - moof));
            const ScratchFolder folder;
            const RecordingMeta recovered =
                recover_video(folder, std::string(whole).replace(at, length, std::string(length, '\0')));
            const Path video = folder / (stem + ".mp4");
            const std::string kept = folder.read(stem + ".mp4");
            EXPECT_EQ(kept.size(), moof);
            EXPECT_TRUE(whole.starts_with(kept));
            // Each fragment holds ten frames.
            EXPECT_EQ(recovered.frames, static_cast<std::int64_t>(damaged) * 10);
            EXPECT_DOUBLE_EQ(recovered.duration_sec, static_cast<double>(recovered.frames) / fps);
            const Played played = played_by_ffprobe(video).value_or(Played{.complaints = "refused"});
            EXPECT_EQ(played.complaints, "");
            EXPECT_EQ(played.frames, recovered.frames);
            EXPECT_NEAR(played.seconds, recovered.duration_sec, 1e-6);
            EXPECT_EQ(frames_by_our_reader(video), recovered.frames);
        }
    }
}

// The disk refused the video's last content flush, so the live record stayed beside the finished record; a
// cut then left the video torn, or a power cut left zeros in its last media data. The start checks it as it
// checks an interrupted one before the live record goes, and the finished record says what plays: zeros
// leave every box whole, so a length taken before the cut would count the fragment that the cut takes.
TEST(Recovery, AFinishedRecordBesideALiveRecordSaysWhatItsVideoPlays) {
    const ScratchFolder made;
    const std::string whole = fragmented_video(made);
    const std::size_t moof = whole.rfind("moof") - 4;
    std::string zeroed = fragmented_video(made, "", {}, "320x240");
    zeroed.resize(zeroed.rfind("mfra") - 4);
    const std::size_t last_mdat = zeroed.rfind("mdat") - 4;
    const std::size_t page = (last_mdat + 8 + 4095) / 4096 * 4096;
    ASSERT_LE(page, zeroed.size());
    zeroed.replace(page, zeroed.size() - page, std::string(zeroed.size() - page, '\0'));
    const RecordingMeta live{
        .file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
    RecordingMeta finished = live;
    finished.status = "完了";
    finished.frames = 3 * fps;
    finished.duration_sec = 3;
    finished.media_stamp = MediaStamp{1, whole.size()};
    const std::tuple<std::string, std::string, std::int64_t> cases[] = {
        {"torn in its last moof", whole.substr(0, moof + 8), 3 * fps - 10},
        {"zeros in its last media data", zeroed, 3 * fps - 10},
        {"whole", whole, 3 * fps},
    };
    for (const auto& [what, content, frames] : cases) {
        SCOPED_TRACE(what);
        const ScratchFolder folder;
        folder.write(stem + ".recording.json", recording_meta_json(live));
        folder.write(stem + ".json", recording_meta_json(finished));
        folder.write(stem + ".mp4", content);

        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        EXPECT_THAT(folder.files(), testing::ElementsAre(stem + ".json", stem + ".mp4"));
        const RecordingMeta stored = load_recent_recordings(folder.path()).at(0);
        const Path video = folder / (stem + ".mp4");
        const Played played = played_by_ffprobe(video).value_or(Played{.complaints = "refused"});
        EXPECT_EQ(played.complaints, "");
        EXPECT_EQ(stored.status, "完了");
        EXPECT_EQ(stored.frames, played.frames);
        EXPECT_EQ(stored.frames, frames);
        EXPECT_NEAR(stored.duration_sec, played.seconds, 1e-6);
        EXPECT_EQ(stored.media_stamp.value_or(MediaStamp{}).bytes, platform::file_info(video).value().size);
    }
}

// A start of another profile closed a recording that was only starting, before its video was made, as 中断
// with no video; the recording was then killed. Its video, under the live name that the record's own start
// gives, is checked as an interrupted one's and closed with that record at the next start: a whole video
// keeps every byte.
TEST(Recovery, ARecordClosedBeforeItsVideoWasMadeTakesThatVideo) {
    const ScratchFolder made;
    std::string whole = fragmented_video(made);
    whole.resize(whole.rfind("mfra") - 4);
    const std::size_t moof = whole.rfind("moof") - 4;
    const RecordingMeta closed{.status = "中断",
                               .started_at = "2025-03-14T21:05:09+09:00",
                               .stop_reason = "アプリが録画中に終了した"};
    const std::tuple<std::string, std::size_t, std::int64_t> cases[] = {
        {"whole", whole.size(), 3 * fps},
        {"torn in its last moof", moof, 3 * fps - 10},
    };
    for (const auto& [what, kept, frames] : cases) {
        SCOPED_TRACE(what);
        const ScratchFolder folder;
        folder.write(stem + ".json", recording_meta_json(closed));
        folder.write(stem + ".recording.mp4", what == "whole" ? whole : whole.substr(0, moof + 8));

        const std::vector<RecordingMeta> recovered = recover_interrupted_recordings(folder.path());
        EXPECT_THAT(folder.files(), testing::ElementsAre(stem + ".json", stem + ".mp4"));
        EXPECT_EQ(folder.read(stem + ".mp4"), whole.substr(0, kept));
        const std::vector<RecordingMeta> stored = load_recent_recordings(folder.path());
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(recovered, stored);
        EXPECT_EQ(stored[0].status, "中断");
        EXPECT_EQ(stored[0].stop_reason, closed.stop_reason);
        EXPECT_EQ(stored[0].file, stem + ".mp4");
        EXPECT_EQ(stored[0].frames, frames);
        EXPECT_EQ(played_by_ffprobe(folder / (stem + ".mp4")).value_or(Played{}).frames, frames);
        EXPECT_DOUBLE_EQ(stored[0].duration_sec, static_cast<double>(frames) / fps);
        EXPECT_EQ(stored[0].media_stamp.value_or(MediaStamp{}).bytes, kept);

        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        EXPECT_EQ(load_recent_recordings(folder.path()), stored);
    }
}

/// What FFmpeg says is wrong with the video as it decodes all of it.
std::string decoding_errors(const Path& video) {
    const platform::Command command{"ffmpeg", {"-v", "error", "-i", to_utf8(video), "-f", "null", "-"}};
    const platform::RunOutcome outcome = must(platform::run_command(command));
    return outcome.succeeded() ? std::string(trim(outcome.errors)) : "failed: " + outcome.errors;
}

// A video of whole boxes stays as it is, whatever its writer puts between its fragments: an index before
// each or one before all, a time before each, or padding.
TEST(Recovery, LeavesAVideoAloneUnlessItsLastFragmentIsTorn) {
    const ScratchFolder made;
    const std::string fragmented = fragmented_video(made);
    const std::string fragments_only = fragmented.substr(0, fragmented.rfind("mfra") - 4);
    std::vector<std::string> kept{fragmented, fragments_only};
    for (const char* layout : {"+faststart", "-faststart"}) {
        output_of("ffmpeg",
                  {"-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("testsrc=d=3:s=64x48:r={}", fps),
                   "-c:v", "libx264", "-threads", "1", "-movflags", layout, made / "plain.mp4"});
        kept.push_back(made.read("plain.mp4"));
    }
    for (const auto& [flags, options, between] : {std::tuple{"+dash", std::vector<std::string>{}, "sidx"},
                                                  {"+global_sidx", {}, "sidx"},
                                                  {"", {"-write_prft", "wallclock"}, "prft"}}) {
        const std::string video = fragmented_video(made, flags, options);
        EXPECT_NE(video.find(between), std::string::npos) << flags;
        kept.push_back(video);
        kept.push_back(video.substr(0, video.rfind("mfra") - 4));
    }
    std::vector<std::size_t> fragments;
    for (const auto& [start, kind] : top_level_boxes(fragments_only))
        if (kind == "moof")
            fragments.push_back(start);
    ASSERT_GE(fragments.size(), 3u);
    kept.push_back(std::string(fragments_only).insert(fragments[2], box("free", std::string(8, '\0'))));

    for (const std::string& video : kept) {
        const ScratchFolder folder;
        const RecordingMeta recovered = recover_video(folder, video);
        EXPECT_TRUE(folder.read(stem + ".mp4") == video) << video.size();
        EXPECT_EQ(recovered.frames, 3 * fps) << video.size();
        EXPECT_EQ(played_by_ffprobe(folder / (stem + ".mp4")).value_or(Played{}).frames, 3 * fps)
            << video.size();
    }
}

// A power cut on a file system that extends the file before its data lands leaves the unflushed tail's
// boxes whole and its media data zeros, from any page on or in one page alone. The fragment goes with all
// that follows it: what is kept decodes without an error, and the record says what plays.
TEST(Recovery, CutsAVideoBackToTheFragmentsBeforeZerosInItsMediaData) {
    const ScratchFolder made;
    std::string whole = fragmented_video(made, "", {}, "320x240");
    whole.resize(whole.rfind("mfra") - 4);
    const std::size_t moof = whole.rfind("moof") - 4;
    const std::size_t mdat = moof + size_at(whole, moof);
    ASSERT_EQ(whole.substr(mdat + 4, 4), "mdat");
    ASSERT_EQ(mdat + size_at(whole, mdat), whole.size());
    // The first whole page after the "mdat" header, and one more.
    const std::size_t page = (mdat + 8 + 4095) / 4096 * 4096;
    ASSERT_LE(page + 4096, whole.size());
    for (const auto& [at, length] :
         {std::pair{page, whole.size() - page}, std::pair{page, std::size_t{4096}}}) {
        SCOPED_TRACE(fmt::format("{} zeros at {} of the last media data", length, at - mdat));
        const ScratchFolder folder;
        const RecordingMeta recovered =
            recover_video(folder, std::string(whole).replace(at, length, std::string(length, '\0')));
        const Path video = folder / (stem + ".mp4");
        const std::string kept = folder.read(stem + ".mp4");
        EXPECT_EQ(kept.size(), moof);
        EXPECT_TRUE(whole.starts_with(kept));
        EXPECT_EQ(decoding_errors(video), "");
        EXPECT_EQ(recovered.frames, 3 * fps - 10);
        EXPECT_DOUBLE_EQ(recovered.duration_sec, static_cast<double>(recovered.frames) / fps);
        const Played played = played_by_ffprobe(video).value_or(Played{.complaints = "refused"});
        EXPECT_EQ(played.complaints, "");
        EXPECT_EQ(played.frames, recovered.frames);
        EXPECT_NEAR(played.seconds, recovered.duration_sec, 1e-6);
        EXPECT_EQ(frames_by_our_reader(video), recovered.frames);
    }
}

} // namespace
} // namespace quorvine::core
