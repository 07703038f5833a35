/*
 * Runs the thumbnail, clip and killreel jobs against the system FFmpeg, or against shell scripts
 * run in its place, and examines what they leave on disk and in the match records. Free helpers
 * build sample recordings and measure results with ffprobe, decoding and text recognition. The
 * fixture signs in one account, and tests fill its scratch library through `add_match` before
 * calling a pass directly or starting the backend's killreel job and polling it with
 * `final_status`. A killreel needs `use` first, which hands the backend its program and the shared
 * `idle` flag. Several tests trace file calls or make flushes fail, to pin the order of saving.
 */
#include "analysis/image.hpp"
#include "analysis/ocr.hpp"
#include "analysis/video_reader.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "library/backend/backend.hpp"
#include "library/backend/in_use.hpp"
#include "library/jobs/ffmpeg.hpp"
#include "library/jobs/media_passes.hpp"
#include "library/jobs/thumbnail.hpp"
#include "library_jobs/scratch_recordings.hpp"
#include "platform/ffmpeg_profile.hpp"
#include "platform/file_faults.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/linux/media_probe.hpp"

#include <atomic>

namespace quorvine::library {
namespace {

using records::MatchRecord;
using test::error_of;
using test::must;
using testing::ElementsAre;

// Read during static initialisation, so the profile has to name a system FFmpeg before any test
// starts.
const Path ffmpeg = platform::ffmpeg_profile().system_ffmpeg.value();

/// The words of `options` are the arguments, with `file` in the place of "FILE".
std::string run_on(const Path& program, const Path& file, std::string_view options) {
    // The file replaces its placeholder after the split, so a path with spaces stays one argument.
    // An option that itself holds a space cannot be passed this way, which is why the filter
    // strings below have none.
    std::vector<std::string> arguments = {"-v", "error"};
    for (const std::string_view word : split(options, " "))
        arguments.push_back(word == "FILE" ? to_utf8(file) : std::string(word));
    return test::output_of(program, arguments);
}

/// 20 s of dark blue with a keyframe every 2 s. Of its mix, game and Discord tracks only Discord has sound.
const std::string& sample_video() {
    // Encoded on the first call and kept for the rest of the program. The bytes outlive the
    // scratch folder, and each test writes its own copy.
    static const std::string bytes = [] {
        const test::ScratchFolder folder;
        run_on(
            ffmpeg, folder / "sample.mp4",
            "-f lavfi -i color=0x204080:s=64x36:r=10 -f lavfi -i anullsrc=r=8000:cl=mono -f lavfi -i sine=r=8000 "
            "-t 20 -map 0 -map 1 -map 1 -map 2 -c:v libx264 -g 20 -bf 0 -pix_fmt yuv420p -c:a aac FILE");
        return folder.read("sample.mp4");
    }();
    return bytes;
}

/// How much the luma of `held_video` grows each second.
constexpr double luma_per_second = 15;

/// 14 s at 10 frames a second whose brightness tells the time, with a keyframe every tenth frame written. The
/// picture of 2 s holds until 5 s, and that of 8 s until 11 s, as a recorder that cannot keep up leaves them.
const std::string& held_video() {
    // Luma is 16 + 15 * T, so it stays below 16 + 15 * 14 = 226, inside the video range that ends
    // at 235, and no two moments look alike. The select filter drops the frames from 2.1 to 4.9 s
    // and from 8.1 to 10.9 s. Passthrough keeps those gaps instead of filling them with repeated
    // frames, and the zero scene threshold stops x264 from adding keyframes of its own.
    static const std::string bytes = [] {
        const test::ScratchFolder folder;
        run_on(ffmpeg, folder / "held.mp4",
               fmt::format(
                   "-f lavfi -i color=black:s=64x36:r=10:d=14,geq=lum=16+{}*T:cb=128:cr=128,"
                   "select=not(between(t\\,2.05\\,4.95)+between(t\\,8.05\\,10.95)) "
                   "-fps_mode passthrough -c:v libx264 -g 10 -sc_threshold 0 -bf 0 -pix_fmt yuv420p FILE",
                   luma_per_second));
        return folder.read("held.mp4");
    }();
    return bytes;
}

/// The time that a picture of `held_video` shows, from its green.
double time_shown_by(int green) {
    // Undoes the stretch of video luma 16 to 235 onto 0 to 255; the picture is grey, so green
    // alone is enough. At 2 s luma is 46, green about 35, and 35 * 219 / 255 / 15 gives 2.0 again.
    return green * 219.0 / 255 / luma_per_second;
}

// One line a stream, in file order. A picture stream reads like "h264,64,36" and a sound stream
// like "aac,1", as fields that a stream lacks are left out.
std::string streams_of(const Path& file) {
    return run_on("ffprobe", file, "-show_entries stream=codec_name,width,height,channels -of csv=p=0 FILE");
}

// The duration is the container's, not that of a single stream. The trim takes off ffprobe's line
// break before parsing.
double length_of(const Path& file) {
    return parse_double(trim(run_on("ffprobe", file, "-show_entries format=duration -of csv=p=0 FILE")))
        .value();
}

bool is_audible(const Path& file) {
    // 440 Hz is the default pitch of FFmpeg's sine source, which `sample_video` uses for its
    // Discord track; the other tracks are silent.
    return test::tone_level(test::decode_track(file, 0), 440) > 0.02;
}

// Looks at a small box near the lower left of the 1280x720 reel, so a caption drawn elsewhere or
// at another size changes the result. Spaces are removed because recognition may put them between
// glyphs.
std::string caption_at(const Path& killreel, double t) {
    auto reader = must(analysis::VideoReader::open(killreel));
    const auto bar = analysis::crop_frame(*must(reader.read_frame(t)), {40, 576, 134, 624});
    const auto ink = analysis::ink_mask(bar, 128, analysis::InkRule::AllChannels);
    auto ocr = must(analysis::OcrEngines::open(never_cancelled));
    return replace_all(analysis::joined_text(ocr.recognize_text(ink, analysis::OcrLang::Ja, 2)), " ", "");
}

struct MediaJobs : testing::Test, test::ScratchLibrary {
    // Shared with the hook that `use` installs, so a test can change the answer while a job on the
    // backend is running.
    std::shared_ptr<std::atomic<bool>> idle = std::make_shared<std::atomic<bool>>(true);
    Backend backend{store};

    MediaJobs() { sign_in(test::alice); }

    void add_match(const std::string& id, std::vector<records::Event> events,
                   const test::Player& player = test::alice, const std::string& bytes = sample_video()) {
        // The record has to exist before its events can be edited, and the real video bytes
        // replace whatever `add_verified` put at that path. The JSON beside the video names two
        // tracks, although the sample has three: the mix comes first and has no name here.
        const Path video = put(add_verified(id, player), bytes);
        put(with_extension(video, "json"),
            core::recording_meta_json({.tracks = {{"VALORANT"}, {"Discord"}}}));
        edit_record(id, [&](MatchRecord& record) { record.events = events; });
    }

    /// Two clips of a second each, listed in the wrong order: three kills with sound, then one without.
    void add_short_clips(const std::string& id) {
        add_match(id, {});
        // The path comes back from the record, so an id with unusual characters needs no handling
        // here.
        const Path video = to_path(*read_match_record(store, id)->recording_path);
        const Path first = scratch / "first.mp4";
        const Path second = scratch / "second.mp4";
        // One run writes two outputs, and the options before each output belong to that one. The
        // first keeps all streams through "-map 0", the second drops sound through "-an"; both
        // copy the first second.
        test::output_of(ffmpeg, {"-y", "-i", to_utf8(video), "-t", "1", "-map", "0", "-c", "copy",
                                 to_utf8(first), "-t", "1", "-an", "-c", "copy", to_utf8(second)});
        edit_record(id, [&](MatchRecord& record) {
            // The clip at 9 s stands before the one at 2 s, with a file that does not exist
            // between them. A correct reel therefore has to order by start and pass over the
            // missing file.
            record.clips = {{.file = to_utf8(second), .start = 9, .kills = 1},
                            {.file = "/deleted.mp4"},
                            {.file = to_utf8(first), .start = 2, .kills = 3}};
        });
    }

    Path fake_ffmpeg(std::string_view script) const {
        // The script has a fixed name, so a second call in the same test replaces the first
        // script.
        const Path program = scratch.write("fake-ffmpeg", fmt::format("#!/bin/sh\n{}\n", script));
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        return program;
    }

    /// Begins its output, reports half a second of progress and never ends.
    Path endless_ffmpeg() const {
        // The empty loop leaves the last argument, the output path, in `output`. The process id is
        // written under another name and then renamed, so a reader that sees the .pid file finds
        // it complete. The unfinished last progress line must not be taken for a value. With
        // `exec`, sleep keeps the recorded id, and killing that id leaves no child behind.
        return fake_ffmpeg(
            R"(for output; do :; done; : > "$output"; printf $$ > "$0.new"; mv "$0.new" "$0.pid"
                              printf 'out_time_us=500000\nout_time_us=N/A\nout_time_us=9'; exec sleep 600)");
    }
    bool endless_ffmpeg_began() const { return platform::is_file(scratch / "fake-ffmpeg.pid"); }
    bool endless_ffmpeg_runs() const {
        // Call this after `endless_ffmpeg_began` has been true, since it reads the id file. Linux
        // keeps the /proc entry until a dead child has been waited for, so false means that the
        // process was killed and also collected.
        return platform::path_exists("/proc/" + scratch.read("fake-ffmpeg.pid"));
    }

    void use(const Path& program, bool discord = true) {
        // The lambda copies the shared pointer, so the flag lives as long as the hook. Calling
        // `use` again swaps the program and the Discord setting for later jobs.
        backend.with_desktop_hooks(
            {program, [idle = idle] { return idle->load(); }, [discord] { return discord; }});
    }

    std::size_t cut_clips(const Path& program = ffmpeg, const CancelCheck& stop = never_cancelled) const {
        // The scope is listed afresh on each call, so a pass sees the account and records of that
        // moment. The count covers clips found already on disk as well as those just cut.
        return clip_pass(store, list_current_scope(store), program, stop);
    }

    json::Value final_status() {
        // The job runs in the background, so its outcome may be read once `running` has turned
        // false.
        EXPECT_TRUE(test::eventually([&] { return backend.killreel_status()["running"] == false; }));
        return backend.killreel_status();
    }

    static std::vector<std::string> names_in(const Path& folder) {
        std::vector<std::string> names;
        for (const platform::DirectoryEntry& entry : must(platform::list_directory(folder)))
            names.push_back(entry.name);
        return names;
    }
};

TEST_F(MediaJobs, TheRunnerQuotesFfmpegsFirstComplaint) {
    const auto run = [&](const Path& program) {
        return error_of(run_ffmpeg(ffmpeg_command(program, {}), never_cancelled));
    };
    // The first complaint is the first line with something in it: the empty line and the line of
    // spaces are skipped, and the leading space and the carriage return are trimmed.
    EXPECT_EQ(run(fake_ffmpeg(R"(printf '\n  \n Invalid data\r\nmore\n' >&2; exit 1)")),
              "FFmpeg が失敗しました（Invalid data）");
    EXPECT_EQ(run(fake_ffmpeg("exit 1")), "FFmpeg が失敗しました");
    // A program that cannot be started gets another message than one that ran and failed.
    EXPECT_THAT(run(scratch / "missing"), testing::StartsWith("FFmpeg を起動できません: "));
}

TEST_F(MediaJobs, ThumbnailsAreMadeForTheCurrentAccountDespiteADamagedVideo) {
    add_verified("a-damaged");
    add_match("b", {});
    add_match("c-bobs", {}, test::bob);
    const ScopeListing listing = list_current_scope(store);
    // A pass that is cancelled from the start makes nothing. The next one makes 1: the damaged
    // video sorts first and must not end the pass, and Bob's match is not in Alice's listing. The
    // third reuses the same listing and makes 0, because the thumbnail is now on disk.
    EXPECT_EQ(thumbnail_pass(store, listing, test::always), 0);
    EXPECT_EQ(thumbnail_pass(store, listing, never_cancelled), 1);
    EXPECT_EQ(thumbnail_pass(store, listing, never_cancelled), 0);

    EXPECT_THAT(names_in(thumbs_dir(store)), ElementsAre("b.jpg"));
    EXPECT_EQ(streams_of(thumbnail_path(store, "b")), "mjpeg,480,270\n");
    const test::Colour colour = test::decode_colours(thumbnail_path(store, "b")).at(0);
    // The margin allows for what the conversion to YUV and the JPEG coding do to the colour
    // 0x204080.
    EXPECT_NEAR(colour.red, 0x20, 12);
    EXPECT_NEAR(colour.blue, 0x80, 12);
}

// The thumbnail shows what a player sees at its moment: within a held picture, that picture, not the next.
TEST(Thumbnail, ShowsThePictureThatAPlayerSeesAtItsTime) {
    const test::ScratchFolder folder;
    const Path video = folder.write("held.mp4", held_video());
    // 4.96 is the telling case: the picture of 5.0 is much nearer, yet a player still shows that
    // of 2.0. The margin of 0.15 s is 2.25 steps of luma.
    for (const auto& [asked, shown] :
         {std::pair{1.5, 1.5}, {3.0, 2.0}, {4.96, 2.0}, {5.0, 5.0}, {9.0, 8.0}}) {
        const Path thumbnail = folder / "thumbnail.jpg";
        EXPECT_TRUE(must(make_thumbnail(video, thumbnail, asked, never_cancelled))) << asked;
        EXPECT_NEAR(time_shown_by(test::decode_colours(thumbnail).at(0).green), shown, 0.15) << asked;
        // Without this, a call that wrote nothing would be judged by the picture of the call
        // before.
        must(platform::remove_file(thumbnail));
    }
}

TEST_F(MediaJobs, EachBurstOfKillsBecomesAClipWithEveryTrack) {
    add_verified("a-damaged");
    edit_record("a-damaged", [](MatchRecord& record) { record.events = {{{1, "kill"}}}; });
    // The kills at 1 and 3 s form one burst and that at 14.5 s another, hence the names with 2k
    // and 1k. The death at 4 s is not counted as a kill.
    add_match("b", {{1, "kill", true}, {3, "kill"}, {4, "death"}, {14.5, "kill"}});
    add_match("c-bobs", {{1, "kill"}}, test::bob);
    EXPECT_EQ(cut_clips(), 2);
    EXPECT_EQ(cut_clips(), 0);
    EXPECT_THAT(names_in(clips_dir(store)), ElementsAre("b_clip_01_2k.mp4", "b_clip_02_1k.mp4"));
    // A list that is set but empty marks the match as dealt with, while an unset one leaves it for
    // the next pass.
    EXPECT_THAT(read_match_record(store, "a-damaged")->clips, testing::Optional(testing::IsEmpty()));

    const MatchRecord record = read_match_record(store, "b").value();
    EXPECT_EQ(record.extra.at("audio_tracks"), (json::Array{"VALORANT", "Discord"}));
    const std::vector<records::Clip> clips = record.clips.value();
    EXPECT_EQ(clips.at(0), (records::Clip{to_utf8(clips_dir(store) / "b_clip_01_2k.mp4"), 1, 0, 6, 2, 1}));
    // Keyframes come every 2 s and a copy can begin at no other picture, so a planned start
    // between 8 and 10 s gives 8. The record has to hold this real start, not the planned one.
    const double keyframe_before_second_clip = 8;
    EXPECT_NEAR(clips.at(1).start, keyframe_before_second_clip, 0.2);
    for (const records::Clip& clip : clips) {
        EXPECT_EQ(streams_of(to_path(clip.file)), "h264,64,36\naac,1\naac,1\naac,1\n");
        EXPECT_NEAR(length_of(to_path(clip.file)), clip.end - clip.start, 0.4);
    }

    // After an interrupted pass the files that exist are taken as they are.
    edit_record("b", [](MatchRecord& interrupted) { interrupted.clips.reset(); });
    // This program fails at once, so both clips can come only from the files on disk, and their
    // starts must be worked out again to equal the earlier records exactly.
    EXPECT_EQ(cut_clips(fake_ffmpeg("exit 1")), 2);
    EXPECT_EQ(read_match_record(store, "b")->clips, clips);
}

// A clip is a stream copy: it begins at the keyframe before its planned start, and its last picture, the last
// before its planned end, lasts as long as it lasted in the recording. Here that picture holds for 2 s after
// the planned end, and the clip still knows where in the recording it begins, so that a moment of the
// recording is found in the clip where it shows.
TEST_F(MediaJobs, AClipThatEndsInAHeldPictureKnowsWhereItBegins) {
    add_match("held", {{6.3, "kill"}}, test::alice, held_video());
    // The first round cuts the clip; the second finds the file in place and has to work out the
    // same start from it.
    for (const bool cut_now : {true, false}) {
        if (!cut_now)
            edit_record("held", [](MatchRecord& interrupted) { interrupted.clips.reset(); });
        EXPECT_EQ(cut_clips(), 1);
        const records::Clip clip = read_match_record(store, "held")->clips.value().at(0);
        // Written frames 0, 10 and 20 are the keyframes at 0, 1 and 2 s, and the planned start
        // lies between the last two.
        const double keyframe_before_start = 1;
        EXPECT_NEAR(clip.start, keyframe_before_start, 0.05) << cut_now;
        auto reader = must(analysis::VideoReader::open(to_path(clip.file)));
        for (const auto& [asked, shown] : {std::pair{6.3, 6.3}, {3.0, 2.0}, {8.5, 8.0}}) {
            // For 3.0 s the place in the clip is 3.0 - 1 = 2.0, where the picture that began at
            // 1.0 still holds, which is that of 2 s in the recording.
            const double in_clip = reader.picture_start_at(asked - clip.start);
            must(reader.seek(in_clip));
            const analysis::VideoFrame* frame = must(reader.read_frame(in_clip));
            ASSERT_NE(frame, nullptr) << asked;
            EXPECT_NEAR(time_shown_by(frame->pixel(32, 18)[1]), shown, 0.15) << cut_now << " " << asked;
        }
    }
}

// FFmpeg's output stays in the page cache when it ends: we flush it before it is named and listed.
TEST_F(MediaJobs, AClipIsOnTheDiskBeforeItTakesItsNameAndItsNameBeforeTheRecordListsIt) {
    add_match("a", {{1, "kill"}});
    const Path clip = clips_dir(store) / "a_clip_01_1k.mp4";

    // Started after the setup, so the trace holds the calls of the pass and not those that built
    // the scene.
    test::FileCallTrace trace;
    EXPECT_EQ(cut_clips(), 1);
    const std::vector<test::FileCall> calls = trace.stop();

    // A later pass takes a file under the final name as finished, so its content must reach the
    // disk before the rename. The folder is flushed before the record is replaced, so a record
    // cannot outlast the name it lists.
    EXPECT_TRUE(test::made_in_order(calls, {{"fdatasync", part_path(clip)},
                                            {"rename", clip},
                                            {"fsync", clips_dir(store)},
                                            {"rename", match_record_path(store, "a")}}));
}

TEST_F(MediaJobs, AChangeOfAccountKillsTheCutAndLeavesNothing) {
    add_match("a", {{1, "kill"}});
    // The check itself changes the account but returns false, so what ends the cut is the new
    // account and not a cancel request.
    const auto switch_account_once_cutting = [&] {
        if (endless_ffmpeg_began() && is_recording_in_use("a"))
            sign_in(test::bob);
        return false;
    };
    EXPECT_EQ(cut_clips(endless_ffmpeg(), switch_account_once_cutting), 0);
    EXPECT_FALSE(endless_ffmpeg_runs());
    EXPECT_FALSE(is_recording_in_use("a"));
    EXPECT_THAT(names_in(clips_dir(store)), testing::IsEmpty());
    // Still unset rather than empty, so the match remains to be cut when Alice is back.
    EXPECT_EQ(read_match_record(store, "a")->clips, std::nullopt);
}

TEST_F(MediaJobs, AKillreelJoinsTheClipsUnderJapaneseCaptionsWhateverTheRecordingsName) {
    // These characters have meanings in FFmpeg's filter syntax, so an id pasted unescaped into a
    // filter would break the render.
    const std::string id = "ace,clutch [1]; it's=100%";
    add_short_clips(id);
    use(ffmpeg);
    must(backend.start_killreel(id));
    ASSERT_EQ(
        final_status(),
        (json::Object{
            {"done", true}, {"error", nullptr}, {"match_id", id}, {"progress", 1.0}, {"running", false}}));

    const Path reel = killreel_path(store, id);
    EXPECT_THAT(names_in(montages_dir(store)), ElementsAre(file_name_of(reel)));
    // The 64x36 clips are scaled up, and the separate mono tracks become one stereo track that
    // runs on although the second clip has no sound.
    EXPECT_EQ(streams_of(reel), "h264,1280,720\naac,2\n");
    EXPECT_NEAR(length_of(reel), 2, 0.2);
    EXPECT_TRUE(is_audible(reel));

    // 0.5 s falls in the clip that starts at 2 s in the recording and 1.5 s in the one from 9 s,
    // which shows that the order follows the start and not the list.
    EXPECT_EQ(caption_at(reel, 0.5), "3キル");
    EXPECT_EQ(caption_at(reel, 1.5), "1キル");

    // The tone is in the Discord track alone, so a reel without Discord is silent. It replaces the
    // first reel under the same name.
    use(ffmpeg, /*discord=*/false);
    must(backend.start_killreel(id));
    EXPECT_EQ(final_status()["done"], true);
    EXPECT_FALSE(is_audible(reel));
}

TEST_F(MediaJobs, TheGameStartingKillsTheRenderAndLeavesTheEarlierKillreel) {
    add_short_clips("a");
    put(killreel_path(store, "a"), "earlier");
    use(endless_ffmpeg());
    must(backend.start_killreel("a"));
    // Half a second done of a 2 s reel is 0.25. The N/A line and the unfinished line after it
    // leave that value as it is.
    EXPECT_TRUE(test::eventually([&] { return backend.killreel_status()["progress"] == 0.25; }));
    EXPECT_EQ(error_of(backend.start_killreel("a")), "ほかのキル集を作成中です");
    // The running render is reading this match's clips, so they cannot be deleted under it.
    EXPECT_EQ(backend.delete_media("a", {}, scope->scope_generation()), MediaDeleteOutcome::Busy);

    *idle = false;
    EXPECT_EQ(final_status()["error"], "VALORANT の起動・録画の開始・アカウントの切り替えのため中止しました");
    EXPECT_FALSE(endless_ffmpeg_runs());
    // The unfinished output is gone, and the earlier reel has kept both its name and its content.
    EXPECT_THAT(names_in(montages_dir(store)), ElementsAre("killreel_a.mp4"));
    EXPECT_EQ(scratch.read("library/montages/killreel_a.mp4"), "earlier");
}

TEST_F(MediaJobs, AnotherAccountNeverSeesTheJob) {
    add_short_clips("a");
    use(endless_ffmpeg());
    must(backend.start_killreel("a"));
    // Waits for a live process, as otherwise the account could change before there was a render to
    // stop.
    ASSERT_TRUE(test::eventually([&] { return endless_ffmpeg_began(); }));

    const std::uint64_t generation = sign_in(test::bob);
    // The generation of the former account gets no answer at all, while the new one gets a blank
    // status without Alice's match id.
    EXPECT_EQ(backend.killreel_status_for_generation(generation - 1), std::nullopt);
    EXPECT_EQ(json::to_compact(backend.killreel_status_for_generation(generation).value()),
              R"({"done":false,"error":null,"match_id":null,"progress":0.0,"running":false})");
    EXPECT_EQ(error_of(backend.start_killreel("a")), "指定の録画が見つかりません");
    // The render is stopped in the background, so its output may remain for a moment after the
    // sign-in.
    EXPECT_TRUE(test::eventually([&] { return names_in(montages_dir(store)).empty(); }));
    EXPECT_FALSE(endless_ffmpeg_runs());
}

TEST_F(MediaJobs, AKillreelThatCannotBeMadeSaysWhy) {
    add_short_clips("a");
    add_match("no-kills", {});
    EXPECT_EQ(error_of(backend.start_killreel("a")), "キル集はまだ作れません（公開版では準備中）");
    use(scratch / "missing");
    EXPECT_THAT(error_of(backend.start_killreel("a")), testing::StartsWith("キル集に使う FFmpeg がまだ"));
    // The script answers "first" when the arguments mention nvenc and "second" otherwise. The
    // final error quotes "second", so the job tried the NVENC encoder, fell back to another and
    // reported the last failure.
    use(fake_ffmpeg(R"(case "$*" in *nvenc*) echo first ;; *) echo second ;; esac >&2; exit 1)"));
    *idle = false;
    EXPECT_EQ(error_of(backend.start_killreel("a")), "VALORANT の起動中と録画中はキル集を作れません");
    *idle = true;
    EXPECT_EQ(error_of(backend.start_killreel("no-kills")), "この試合にはキルのクリップがありません");

    must(backend.start_killreel("a"));
    EXPECT_EQ(final_status()["error"], "キル集を作れませんでした: FFmpeg が失敗しました（second）");
    EXPECT_THAT(names_in(montages_dir(store)), testing::IsEmpty());
}

// A clip and a killreel have nothing older to lose and are saved whatever the flushes answer; the match
// record that lists the clips is older, and content of it that the disk refused never replaces it: the
// clip stays in place, and the next pass lists it.
TEST_F(MediaJobs, AClipOrAKillreelInPlaceIsSavedWhateverTheFlushesAnswer) {
    using platform::FileFaults;
    // Made before any fault is armed, so the reel's source clips are sound in both cases.
    add_short_clips("reel");
    use(ffmpeg);
    const std::pair<std::string, FileFaults::Target> cases[] = {
        {"failed", FileFaults::Target::FailedFlushes},
        {"unsupported", FileFaults::Target::UnsupportedFlushes}};
    for (const auto& [id, target] : cases) {
        SCOPED_TRACE(id);
        const bool refused = target == FileFaults::Target::FailedFlushes;
        add_match(id, {{1, "kill"}});
        {
            const FileFaults faults(1, FileFaults::Mode::ForGood, target);
            EXPECT_EQ(cut_clips(), 1);
            // A refused flush keeps the new record from replacing the old one, so the list is
            // still unset and counts as 0, although the pass reported one clip.
            EXPECT_EQ(read_match_record(store, id)->clips.value_or(std::vector<records::Clip>()).size(),
                      refused ? 0u : 1u);

            must(backend.start_killreel("reel"));
            EXPECT_EQ(final_status()["error"], nullptr);
            EXPECT_EQ(final_status()["done"], true);
            EXPECT_NEAR(length_of(killreel_path(store, "reel")), 2, 0.2);
            // Shows that a flush was really met; without one, the checks above would prove
            // nothing.
            EXPECT_TRUE(faults.triggered());
        }
        // With flushes working again, the refused case finds its clip on disk and lists it, giving
        // 1. In the other case it is listed already, giving 0.
        EXPECT_EQ(cut_clips(), refused ? 1 : 0);
        EXPECT_EQ(read_match_record(store, id)->clips.value().size(), 1u);
    }
    EXPECT_THAT(names_in(clips_dir(store)),
                ElementsAre("failed_clip_01_1k.mp4", "unsupported_clip_01_1k.mp4"));
}

// The player is told of a clip or a killreel once it has its name: whichever flush of the job the disk
// refused, the folder that names it is flushed after its rename before the job ends.
TEST_F(MediaJobs, AClipOrAKillreelWhoseNameTheDiskRefusedIsAskedForAgain) {
    using platform::FileFaults;
    struct Job {
        const char* name;
        /// On a working disk, before the job of that run.
        std::function<void(int run)> prepare;
        /// Gives what the job made.
        std::function<Path(int run)> work;
    };
    const auto match_of = [](int run) { return fmt::format("m{}", run); };
    add_short_clips("reel");
    use(ffmpeg);
    const Job jobs[] = {
        {"a clip",
         [&](int run) {
             // Every run gets its own match, because a clip that is already listed would not be
             // cut again. The killreel needs no such step, as a new render replaces the old one.
             add_match(match_of(run), {{1, "kill"}});
         },
         [&](int run) {
             cut_clips();
             return clips_dir(store) / (match_of(run) + "_clip_01_1k.mp4");
         }},
        {"a killreel", [](int) {},
         [&](int) {
             must(backend.start_killreel("reel"));
             EXPECT_EQ(final_status()["done"], true);
             return killreel_path(store, "reel");
         }},
    };
    for (const Job& job : jobs) {
        bool refused = true;
        // Run n refuses the n-th flush of the job and no other. The loop ends with the first run
        // that has fewer than n flushes, so the number of flushes need not be known, and that last
        // run checks the job without a fault.
        for (int flush = 1; refused; ++flush) {
            SCOPED_TRACE(fmt::format("{}, flush {}", job.name, flush));
            job.prepare(flush);
            test::FileCallTrace trace;
            Path made;
            {
                // The block ends the fault before the trace is judged and before the next run
                // prepares its match on a working disk.
                const FileFaults faults(flush, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
                made = job.work(flush);
                refused = faults.triggered();
            }
            const std::vector<test::FileCall> calls = trace.stop();
            EXPECT_TRUE(test::made_in_order(calls, {{"rename", made}, {"fsync", made.parent_path()}}));
        }
    }
}

} // namespace
} // namespace quorvine::library
