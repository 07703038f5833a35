#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "crash/hand_made_log.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"

#include <gmock/gmock.h>

namespace quorvine::test {
namespace {

/// Videos as the recorder writes them, fragmented a second at a time, at ten frames a second: four seconds
/// of it, one that holds no fragment yet, and the four seconds with the last fragment torn by a cut.
struct Videos {
    std::string whole;
    std::string empty;
    std::string torn;
};

Videos made_videos(const standin::ScratchFolder& scratch) {
    const auto make = [&](std::string_view name, std::string_view frames) {
        const Path video = scratch.path() / to_path(name);
        const platform::RunOutcome made = must(platform::run_command(
            {.program = "ffmpeg",
             .arguments = {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=10:duration=4",
                           "-c:v", "mpeg4", "-g", "10", "-movflags", "frag_keyframe+empty_moov", "-frames:v",
                           std::string(frames), to_utf8(video)}}));
        EXPECT_TRUE(made.succeeded()) << made.errors;
        return must(platform::read_file(video));
    };
    Videos videos{make("whole.mp4", "40"), make("empty.mp4", "0")};
    // Well into the last fragment, past the index that FFmpeg puts after it.
    videos.torn = videos.whole.substr(0, videos.whole.size() - 1000);
    return videos;
}

/// The save folder of the profile `p`, node 5 of the logs below.
const Path save_folder = "p/home/Videos/quorvine";
constexpr std::uint64_t save_node = 5;

/// A log that makes the save folder, before anything of the recording.
HandMadeLog with_save_folder() {
    HandMadeLog log;
    log.folder(root_node, "p", 2).folder(2, "home", 3).folder(3, "Videos", save_node - 1);
    log.folder(save_node - 1, "quorvine", save_node);
    return log;
}

/// A recording that the recorder started at 10:00 on 1 January 2026, and its live record.
struct StartedRecording {
    core::RecordingPaths paths = core::new_recording_paths(save_folder, DateTime{1'767'261'600, 0, 0});
    std::string stem{strip_suffix(file_name_of(paths.final_mp4), ".mp4").value_or("")};
    core::RecordingMeta record{.file = file_name_of(paths.final_mp4),
                               .status = std::string(core::recording_status::running),
                               .started_at = "2026-01-01T10:00:00Z"};
};

// A record that the start closed as interrupted says what its video plays, as a finished one does: the
// video alone knows how far the recording got, and a record that keeps the live record's empty length, or
// counts other frames, tells the player of a recording that is not there.
TEST(RecordedMatches, TellTheLengthAndFramesOfWhatTheirVideoPlays) {
    const standin::ScratchFolder scratch;
    const Videos videos = made_videos(scratch);
    struct Case {
        const char* name;
        std::string_view status;
        std::int64_t frames;
        double seconds;
        const std::string& video;
        /// Words of the failure, or none.
        std::string_view failure;
    };
    using core::recording_status::complete;
    using core::recording_status::interrupted;
    const std::string nothing;
    for (const auto& [name, status, frames, seconds, video, failure] : {
             Case{"interrupted, as it plays", interrupted, 40, 4.0, videos.whole, ""},
             Case{"interrupted, without its length", interrupted, 40, 0, videos.whole, "seconds"},
             Case{"interrupted, with other frames", interrupted, 25, 4.0, videos.whole, "frames"},
             Case{"interrupted before anything played", interrupted, 0, 0, nothing, ""},
             Case{"interrupted before its first fragment", interrupted, 0, 0, videos.empty, ""},
             Case{"interrupted, with frames that do not play", interrupted, 40, 4.0, nothing,
                  "does not play"},
             // The start cuts a torn fragment off: one left behind is a fault, whatever the record says.
             Case{"interrupted with a torn tail", interrupted, 30, 3.0, videos.torn, "cut short"},
             Case{"interrupted with a torn tail, counted as FFmpeg counts it", interrupted, 35, 4.0,
                  videos.torn, "cut short"},
             Case{"finished, as it plays", complete, 40, 4.0, videos.whole, ""},
             Case{"finished, without its length", complete, 40, 0, videos.whole, "seconds"},
             Case{"finished with a torn tail", complete, 40, 4.0, videos.torn, "does not play"},
         }) {
        SCOPED_TRACE(name);
        const StartedRecording started;
        const core::RecordingPaths& paths = started.paths;
        core::RecordingMeta record = started.record;
        record.status = std::string(status);
        record.duration_sec = seconds;
        record.frames = frames;
        HandMadeLog log = with_save_folder();
        log.file(5, file_name_of(paths.final_mp4), 6).write(6, 0, video);
        log.file(5, file_name_of(paths.final_json), 7).write(7, 0, core::recording_meta_json(record));
        const RoadLog road{.log = log.operations, .profile = "p"};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const Path state = scratch / name;
        must(seen.write_to(state));

        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = seen, .state = state};
        const std::vector<Broken> on_cut = matches_without_length(checked);
        const RoadLog ended{.log = road.log, .mount_point = state, .profile = "p"};
        std::vector<std::string> at_end = unfinished_matches(ended, state / save_folder, 1);
        std::erase_if(at_end, [](const std::string& what) {
            return what.ends_with(fmt::format(", not {}", complete));
        });
        if (failure.empty()) {
            EXPECT_THAT(on_cut, testing::IsEmpty()) << on_cut.front().what;
            EXPECT_THAT(at_end, testing::IsEmpty());
        } else {
            EXPECT_THAT(on_cut, testing::ElementsAre(
                                    testing::Field(&Broken::what, testing::HasSubstr(std::string(failure)))));
            EXPECT_THAT(at_end, testing::ElementsAre(testing::HasSubstr(std::string(failure))));
        }
    }
}

// The live record goes once the disk took the closing record's content and name and the video's content, and
// stays while it has not: it is what recovers the recording should a cut take any of them. Left beside
// anything else, or gone before the disk took them, it is a fault.
TEST(RecordedMatches, KeepTheirLiveRecordOnlyBesideAFinishedRecordWhoseFlushWasRefused) {
    using core::recording_status::complete;
    using core::recording_status::interrupted;
    struct Case {
        const char* name;
        std::string_view status;
        /// The closing record's flushes, by what each answered: 0 for taken, else its errno.
        std::vector<std::uint64_t> flushes;
        /// The save folder's flushes after the rename that put the closing record in place, as above.
        std::vector<std::uint64_t> folder_flushes;
        bool garbled = false;
        bool left = false;
        /// The last flushes of the video's content, as above.
        std::vector<std::uint64_t> video_flushes = {};
    };
    for (const auto& [name, status, flushes, folder_flushes, garbled, left, video_flushes] : {
             Case{"its flush refused", complete, {EIO}, {}, false, true},
             Case{"every flush of it refused", complete, {EIO, EIO}, {}, false, true},
             Case{"its flush taken", complete, {0}, {}, false, false},
             Case{"refused, then taken over what it lost", complete, {EIO, 0}, {}, false, true},
             Case{"never flushed", complete, {}, {}, false, false},
             Case{"its flush refused as unsupported", complete, {EINVAL}, {}, false, false},
             Case{"interrupted, its flush refused", interrupted, {EIO}, {}, false, false},
             Case{"unreadable, its flush refused", complete, {EIO}, {}, true, false},
             Case{"its name's flush refused", complete, {0}, {EIO}, false, true},
             Case{"its name's flush refused, then taken", complete, {0}, {EIO, 0}, false, false},
             Case{"its name's flush refused as unsupported", complete, {0}, {EINVAL}, false, false},
             Case{"its name's flush refused, interrupted", interrupted, {0}, {EIO}, false, false},
             Case{"its video's flush refused", complete, {0}, {}, false, true, {EIO}},
             Case{"its video's flush refused, then taken over what it lost",
                  complete,
                  {0},
                  {},
                  false,
                  true,
                  {EIO, 0}},
             Case{"its video's flush taken, then refused with nothing left to write",
                  complete,
                  {0},
                  {},
                  false,
                  false,
                  {0, EIO}},
         }) {
        SCOPED_TRACE(name);
        const standin::ScratchFolder scratch;
        StartedRecording started;
        const core::RecordingPaths& paths = started.paths;
        core::RecordingMeta& record = started.record;
        HandMadeLog log = with_save_folder();
        log.file(5, file_name_of(paths.recording_json), 6).write(6, 0, core::recording_meta_json(record));
        const std::size_t first_cut = log.next();
        log.barrier();
        log.file(5, file_name_of(paths.final_mp4), 8).write(8, 0, "video");
        for (const std::uint64_t answer : video_flushes)
            log.add({.kind = OperationKind::Flush, .node = 8, .other = answer});
        record.status = std::string(status);
        const std::string temporary = file_name_of(paths.final_json) + ".tmp";
        log.file(5, temporary, 7).write(7, 0, garbled ? "{" : core::recording_meta_json(record));
        for (const std::uint64_t answer : flushes)
            log.add({.kind = OperationKind::Flush, .node = 7, .other = answer});
        log.rename(7, 5, temporary, 5, file_name_of(paths.final_json));
        for (const std::uint64_t answer : folder_flushes)
            log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = answer});
        // The run's end with the live record kept, and with it removed after the record.
        HandMadeLog removed = log;
        removed.unlink(6, 5, file_name_of(paths.recording_json));
        for (const HandMadeLog* ended : {&log, &removed}) {
            const bool kept = ended == &log;
            SCOPED_TRACE(kept ? "kept" : "removed");
            const CutState seen = CutState::build(ended->operations, ended->next(), CutMode::Everything);
            const Path state = scratch / (kept ? "kept" : "removed");
            must(seen.write_to(state));
            const RoadLog road{
                .log = ended->operations, .first_cut = first_cut, .mount_point = state, .profile = "p"};
            const std::vector<std::string> failures = unfinished_matches(road, state / save_folder, 1);
            const bool told = std::ranges::any_of(
                failures, [](const std::string& what) { return contains(what, "live record"); });
            EXPECT_EQ(told, kept ? !left : left) << join(failures, "; ");
        }
    }
}

// A start that meets a disk refusing every file's flush, or every folder's, cannot save the closing record
// anew with its name, and keeps the live record beside it for the same reason as the run did. A start on a
// working disk, after one refused flush, saves it and removes the live record.
TEST(RecordedMatches, LeaveTheirLiveRecordAfterTheStartOnlyWhereItCannotSaveTheRecord) {
    const standin::ScratchFolder scratch;
    const Videos videos = made_videos(scratch);
    StartedRecording started;
    auto& [paths, stem, record] = started;
    HandMadeLog log = with_save_folder();
    log.barrier();
    log.file(5, stem + ".recording.json.tmp", 6).write(6, 0, core::recording_meta_json(record)).flush(6);
    log.rename(6, 5, stem + ".recording.json.tmp", 5, file_name_of(paths.recording_json)).flush_folder(5);
    log.file(5, file_name_of(paths.recording_mp4), 7).write(7, 0, videos.whole).flush(7);
    log.rename(7, 5, file_name_of(paths.recording_mp4), 5, file_name_of(paths.final_mp4)).flush_folder(5);
    record.status = std::string(core::recording_status::complete);
    record.duration_sec = 4.0;
    record.frames = 40;
    log.file(5, stem + ".json.tmp", 8).write(8, 0, core::recording_meta_json(record));
    log.add({.kind = OperationKind::Flush, .node = 8, .other = EIO});
    log.rename(8, 5, stem + ".json.tmp", 5, file_name_of(paths.final_json));
    const CutState seen = CutState::build(log.operations, log.next(), CutMode::Everything);
    const Path state = scratch / "state";
    must(seen.write_to(state));

    using Kind = FlushFaults::Kind;
    for (const auto& [faults, left] :
         {std::pair{FlushFaults{Kind::FilesFail}, true}, std::pair{FlushFaults{Kind::FilesFail, 4}, false},
          std::pair{FlushFaults{Kind::FoldersFail}, true},
          std::pair{FlushFaults{Kind::FoldersFail, 2, true}, true},
          std::pair{FlushFaults{Kind::FoldersFail, 2}, false},
          std::pair{FlushFaults{Kind::FoldersUnsupported}, false}}) {
        SCOPED_TRACE(to_text(faults));
        const RoadLog road{.log = log.operations, .first_cut = 5, .profile = "p", .faults = faults};
        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = seen, .state = state};
        const std::vector<Broken> broken = lost_recordings(checked);
        const bool told = std::ranges::any_of(
            broken, [](const Broken& failure) { return contains(failure.what, "was left beside"); });
        EXPECT_EQ(told, !left);
        EXPECT_EQ(broken.size(), told ? 1U : 0U) << broken.front().what;
    }
}

// A running recording closed by the start with nothing of its video: the video's name never reached the
// disk when the flush of its folder after its creation was refused and none that the disk took came before
// the cut, which explains the loss as well as a refused flush of its bytes would. A name that a flush the
// disk took kept explains nothing, nor does a refused flush of a name that the cut kept beside bytes that
// nobody flushed.
TEST(RecordedMatches, ExplainARunningRecordingsLostVideoByItsName) {
    const standin::ScratchFolder scratch;
    const Videos videos = made_videos(scratch);
    const StartedRecording started;
    const auto& [paths, stem, record] = started;
    // The live record saved, then the video made, the flush of its name answering as given, and its bytes
    // written and flushed when `flushed`.
    const auto recorded = [&](std::uint64_t name_flush, bool flushed) {
        HandMadeLog log = with_save_folder();
        log.barrier();
        log.file(5, stem + ".recording.json.tmp", 6).write(6, 0, core::recording_meta_json(record)).flush(6);
        log.rename(6, 5, stem + ".recording.json.tmp", 5, file_name_of(paths.recording_json)).flush_folder(5);
        log.file(5, file_name_of(paths.recording_mp4), 7).write(7, 0, videos.whole.substr(0, 2000));
        log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = name_flush});
        if (flushed)
            log.flush(7);
        log.write(7, 2000, videos.whole.substr(2000));
        if (flushed)
            log.flush(7);
        return log.operations;
    };
    struct Case {
        const char* name;
        std::uint64_t name_flush;
        bool flushed;
        /// Whether the cut kept the video's name, though none of its bytes.
        bool name_kept;
        bool excused;
    };
    for (const auto& [name, name_flush, flushed, name_kept, excused] : {
             Case{"its name's flush refused", EIO, true, false, true},
             Case{"its name's flush taken", 0, true, false, false},
             Case{"its name kept, its bytes never flushed", EIO, false, true, false},
         }) {
        SCOPED_TRACE(name);
        const RoadLog road{.log = recorded(name_flush, flushed),
                           .first_cut = 5,
                           .profile = "p",
                           .faults = {FlushFaults::Kind::FoldersFail, 1}};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const std::vector<Operation> kept_log = name_kept ? recorded(0, false) : road.log;
        const CutState left = CutState::build(kept_log, kept_log.size(), CutMode::Strict);
        // What the start made of a live record without its video: closed as 中断 with none.
        const Path state = scratch / name;
        must(seen.write_to(state));
        must(platform::remove_file(state / paths.recording_mp4));
        must(platform::remove_file(state / paths.recording_json));
        core::RecordingMeta closed = record;
        closed.status = std::string(core::recording_status::interrupted);
        closed.file.clear();
        must(core::write_recording_meta(state / paths.final_json, closed));

        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = left, .state = state};
        std::vector<Broken> broken = lost_recordings(checked);
        ASSERT_EQ(broken.size(), 1U) << broken.front().what;
        EXPECT_THAT(broken.front().what, testing::HasSubstr("kept 0.0 of the 4.0 seconds"));
        EXPECT_EQ(excuse_refused_flushes(checked, broken), excused ? 1U : 0U);
    }
}

// A finished video whose closing record does not read keeps its live record beside it: the live record goes
// only once the disk took that record's content, so a cut that took the content leaves it there. The cut
// may still lose the live record's own name where the flush of its folder after its creation was refused,
// and nothing else explains one that is gone: not a refused flush of the closing record's content, once the
// live record's removal went ahead regardless, nor a name that a flush the disk took kept.
TEST(RecordedMatches, KeepTheirLiveRecordBesideAClosingRecordThatDoesNotRead) {
    const standin::ScratchFolder scratch;
    const Videos videos = made_videos(scratch);
    const StartedRecording started;
    const auto& [paths, stem, running] = started;
    const std::string live_record = to_utf8(paths.recording_json);
    core::RecordingMeta finished = running;
    finished.status = std::string(core::recording_status::complete);
    finished.duration_sec = 4.0;
    finished.frames = 40;
    using Kind = FlushFaults::Kind;
    /// What the cut left of the two records, after the start.
    enum class Left : std::uint8_t { EmptyBesideLive, Empty, Neither, Readable };
    /// What the check says of the video: nothing, a failure that names no lost file, or one that names the
    /// live record's lost name, which excuses it or not.
    enum class Told : std::uint8_t { Nothing, Failure, LostLiveName, ExcusedByLiveName };
    struct Case {
        const char* name;
        FlushFaults faults;
        /// What the folder's flush after the live record's creation answered, and each later one: 0 for
        /// taken, else the errno.
        std::uint64_t name_flush;
        std::uint64_t later_flushes;
        /// What the closing record's flush answered, if it was asked for.
        std::optional<std::uint64_t> content_flush;
        /// Whether the live record was removed before the cut.
        bool removed;
        Left left;
        Told told;
    };
    const FlushFaults closing_refused{Kind::FilesFail, 3};
    const FlushFaults folders_refused{Kind::FoldersFail};
    for (const auto& [name, faults, name_flush, later_flushes, content_flush, removed, left, told] : {
             Case{"refused, beside the live record", closing_refused, 0, 0, EIO, false, Left::EmptyBesideLive,
                  Told::Nothing},
             Case{"never flushed, the live record removed", {}, 0, 0, {}, true, Left::Empty, Told::Failure},
             Case{"refused, the live record removed regardless", closing_refused, 0, 0, EIO, true,
                  Left::Empty, Told::Failure},
             // The disk refused the flushes of the live record's name and of the closing record's content.
             Case{"both refused", folders_refused, EIO, EIO, EIO, false, Left::Empty,
                  Told::ExcusedByLiveName},
             Case{"refused, the live record's name kept by a flush", closing_refused, 0, 0, EIO, false,
                  Left::Empty, Told::LostLiveName},
             Case{"its own name lost", folders_refused, EIO, EIO, 0, true, Left::Neither, Told::Nothing},
             Case{"readable, the live record removed", {}, 0, 0, 0, true, Left::Readable, Told::Nothing},
         }) {
        SCOPED_TRACE(name);
        HandMadeLog log = with_save_folder();
        log.barrier();
        log.file(5, stem + ".recording.json.tmp", 6).write(6, 0, core::recording_meta_json(running)).flush(6);
        log.rename(6, 5, stem + ".recording.json.tmp", 5, file_name_of(paths.recording_json));
        log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = name_flush});
        log.file(5, file_name_of(paths.recording_mp4), 7).write(7, 0, videos.whole).flush(7);
        log.rename(7, 5, file_name_of(paths.recording_mp4), 5, file_name_of(paths.final_mp4));
        log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = later_flushes});
        log.file(5, stem + ".json.tmp", 8).write(8, 0, core::recording_meta_json(finished));
        if (content_flush)
            log.add({.kind = OperationKind::Flush, .node = 8, .other = *content_flush});
        log.rename(8, 5, stem + ".json.tmp", 5, file_name_of(paths.final_json));
        log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = later_flushes});
        if (removed) {
            log.unlink(6, 5, file_name_of(paths.recording_json));
            log.add({.kind = OperationKind::FlushFolder, .folder = 5, .other = later_flushes});
        }
        const RoadLog road{.log = log.operations, .first_cut = 5, .profile = "p", .faults = faults};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const CutState strict = CutState::build(road.log, road.log.size(), CutMode::Strict);
        // What the cut left, and the start after it: the closing record short of its content is empty.
        const Path state = scratch / name;
        must(seen.write_to(state));
        if (left != Left::EmptyBesideLive && platform::path_exists(state / paths.recording_json))
            must(platform::remove_file(state / paths.recording_json));
        if (left == Left::Neither)
            must(platform::remove_file(state / paths.final_json));
        else if (left != Left::Readable)
            must(platform::write_file(state / paths.final_json, ""));

        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = strict, .state = state};
        std::vector<Broken> broken = unreadable_closing_records(checked);
        if (told == Told::Nothing) {
            EXPECT_THAT(broken, testing::IsEmpty()) << broken.front().what;
            continue;
        }
        ASSERT_EQ(broken.size(), 1U);
        EXPECT_THAT(broken.front().what,
                    testing::HasSubstr(fmt::format("has a record {} that does not read, and no live record",
                                                   file_name_of(paths.final_json))));
        std::vector<std::string> lost;
        for (const LostFile& file : broken.front().lost)
            lost.push_back(file.part == LostFile::Part::Name ? file.path + " (its name)"
                                                             : file.path + " (its content)");
        EXPECT_EQ(lost, told == Told::Failure ? std::vector<std::string>{}
                                              : std::vector<std::string>{live_record + " (its name)"});
        EXPECT_EQ(excuse_refused_flushes(checked, broken), told == Told::ExcusedByLiveName ? 1U : 0U);
    }
}

/// A video as the recorder writes it, fragmented a second at a time, cut into the writes that made it: its
/// header, then one fragment each.
std::vector<std::string> written_in_fragments(const standin::ScratchFolder& scratch, int seconds) {
    const Path made = scratch.path() / to_path(fmt::format("fragments-{}.mp4", seconds));
    const platform::RunOutcome run = must(platform::run_command(
        {.program = "ffmpeg",
         .arguments = {"-v", "error", "-f", "lavfi", "-i",
                       fmt::format("testsrc=size=64x36:rate=10:duration={}", seconds), "-c:v", "mpeg4", "-g",
                       "10", "-movflags", "frag_keyframe+empty_moov", to_utf8(made)}}));
    EXPECT_TRUE(run.succeeded()) << run.errors;
    const std::string bytes = must(platform::read_file(made));
    const auto box_end = [&](std::size_t start) {
        const auto size = static_cast<std::size_t>(static_cast<unsigned char>(bytes[start])) << 24 |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 1])) << 16 |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 2])) << 8 |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[start + 3]));
        return start + size;
    };
    // The file type and the movie, then each "moof" with its "mdat"; FFmpeg's index after them is left out,
    // as the growing video has none.
    std::vector<std::string> writes;
    for (std::size_t start = 0, end = box_end(box_end(0)); end <= bytes.size();
         start = end, end = box_end(box_end(start))) {
        writes.push_back(bytes.substr(start, end - start));
        if (end == bytes.size() || bytes.compare(end + 4, 4, "mfra") == 0)
            break;
    }
    return writes;
}

// A running recording loses no more than its last seconds at every cut after it began for the disk, with
// its live record saved: the thread that saved it sits idle until the recording ends, and the recorder,
// which it started once the save returned, writes the growing video from threads of its own. A video that
// went four seconds without a flush before the cut has lost more. The engine makes and locks the growing
// video before the live record names it, so its first write tells of the save's return; a video made
// after the save tells of it as well.
TEST(RecordedMatches, LoseNoMoreThanTheLastSecondsOfARunningRecording) {
    const standin::ScratchFolder scratch;
    const std::vector<std::string> writes = written_in_fragments(scratch, 6);
    ASSERT_EQ(writes.size(), 7U) << "its header and six fragments";
    const StartedRecording started;
    const auto& [paths, stem, record] = started;
    constexpr std::uint32_t engine = 1;
    constexpr std::uint32_t recorder = 2;
    constexpr std::uint32_t flusher = 3;
    struct Case {
        const char* name;
        /// After which fragments the growing video is flushed.
        std::set<std::size_t> flushed_after;
        std::string_view failure;
        /// Whether FFmpeg complains of the video that the start kept, cut short inside a fragment after it.
        bool torn = false;
        /// Whether the cut came while the last fragment was half written.
        bool half_written = false;
    };
    for (const auto& [name, flushed_after, failure, torn, half_written] : {
             Case{"flushed every two seconds", {2, 4}, ""},
             Case{"four seconds without a flush", {2}, "kept 2.0 of the 6.0 seconds"},
             Case{"never flushed", {}, "kept 0.0 of the 6.0 seconds"},
             // What FFmpeg complains of is the other checks' business: here it still reads four seconds.
             Case{"flushed every two seconds, torn after the start", {2, 4}, "", true},
             // The seconds before the half written fragment count: the rule still applies.
             Case{"four seconds without a flush, the last fragment half written",
                  {2},
                  "kept 2.0 of the",
                  false,
                  true},
         }) {
        for (const bool made_first : {true, false}) {
            SCOPED_TRACE(
                fmt::format("{}, the video made {} the live record", name, made_first ? "before" : "after"));
            HandMadeLog log = with_save_folder();
            log.barrier();
            const auto make_video = [&](std::uint32_t thread) {
                log.add({.kind = OperationKind::CreateFile,
                         .thread = thread,
                         .node = 7,
                         .folder = 5,
                         .name = file_name_of(paths.recording_mp4)});
                log.add({.kind = OperationKind::FlushFolder, .thread = thread, .folder = 5});
            };
            if (made_first)
                make_video(engine);
            const std::string temporary = stem + ".recording.json.tmp";
            log.add({.kind = OperationKind::CreateFile,
                     .thread = engine,
                     .node = 6,
                     .folder = 5,
                     .name = temporary});
            log.add({.kind = OperationKind::Write,
                     .thread = engine,
                     .node = 6,
                     .data = core::recording_meta_json(record)});
            log.add({.kind = OperationKind::Flush, .thread = engine, .node = 6});
            log.add({.kind = OperationKind::Rename,
                     .thread = engine,
                     .node = 6,
                     .folder = 5,
                     .name = temporary,
                     .to_folder = 5,
                     .to_name = file_name_of(paths.recording_json)});
            log.add({.kind = OperationKind::FlushFolder, .thread = engine, .folder = 5});
            if (!made_first)
                make_video(recorder);
            std::uint64_t offset = 0;
            for (std::size_t fragment = 0; fragment < writes.size(); ++fragment) {
                const std::string& bytes = writes[fragment];
                const bool halved = half_written && fragment + 1 == writes.size();
                log.add({.kind = OperationKind::Write,
                         .thread = recorder,
                         .node = 7,
                         .offset = offset,
                         .data = halved ? bytes.substr(0, bytes.size() / 2) : bytes});
                offset += halved ? bytes.size() / 2 : bytes.size();
                if (flushed_after.contains(fragment))
                    log.add({.kind = OperationKind::Flush, .thread = flusher, .node = 7});
            }
            // The cut comes once the sixth second is written, before its flush.
            const std::size_t cut = log.next();
            log.add({.kind = OperationKind::Flush, .thread = flusher, .node = 7});

            const RoadLog road{.log = log.operations, .first_cut = 5, .profile = "p"};
            const CutState seen = CutState::build(road.log, cut, CutMode::Everything);
            const CutState left = CutState::build(road.log, cut, CutMode::Strict);
            const Path state = scratch / fmt::format("{}{}", name, made_first ? "" : ", made after");
            must(left.write_to(state));
            const std::vector<core::RecordingMeta> closed =
                core::recover_interrupted_recordings(state / save_folder);
            ASSERT_EQ(closed.size(), 1U);
            if (torn)
                must(platform::write_file(state / paths.final_mp4, writes[5].substr(0, writes[5].size() / 2),
                                          platform::OpenMode::Append));

            const CheckedCut checked{
                .road = road, .cut = cut, .seen = seen, .started_on = left, .state = state};
            const std::vector<Broken> broken = lost_recordings(checked);
            if (failure.empty())
                EXPECT_THAT(broken, testing::IsEmpty()) << broken.front().what;
            else
                EXPECT_THAT(broken, testing::ElementsAre(testing::Field(
                                        &Broken::what, testing::HasSubstr(std::string(failure)))));
        }
    }
}

// A start on a disk that refuses every file's flush cannot make the cut of a torn video land, and puts off
// closing the recording: it leaves the live record and the video, under the name that the cut left it, for a
// later start. Nothing is lost by that while the video keeps what the rule of the last seconds asks; a start
// on a working disk that leaves them has failed to close the recording.
TEST(RecordedMatches, AcceptAClosePutOffForACutThatTheDiskRefusedWhereNothingIsLost) {
    const standin::ScratchFolder scratch;
    const std::vector<std::string> writes = written_in_fragments(scratch, 6);
    ASSERT_EQ(writes.size(), 7U) << "its header and six fragments";
    const StartedRecording started;
    const auto& [paths, stem, record] = started;
    using Kind = FlushFaults::Kind;
    const FlushFaults later_for_good{Kind::FilesFail, 9, true};
    struct Case {
        const char* name;
        FlushFaults faults;
        /// After which fragments the growing video is flushed.
        std::set<std::size_t> flushed_after;
        /// Whether the video took its final name before the cut.
        bool finished;
        std::vector<std::string> failures;
    };
    const std::string not_closed = fmt::format("the live record {}.recording.json was not closed", stem);
    for (const Case& c : {
             Case{"put off", later_for_good, {2, 4, 5}, false, {}},
             Case{"put off after the video's final name", later_for_good, {2, 4, 5}, true, {}},
             Case{"put off, four seconds without a flush",
                  later_for_good,
                  {2},
                  false,
                  {"kept 2.0 of the 6.0"}},
             Case{"left on a working disk", {}, {2, 4, 5}, false, {not_closed}},
             Case{"left on a working disk after the video's final name",
                  {},
                  {2, 4, 5},
                  true,
                  {not_closed, fmt::format("the video {}.mp4 has no record", stem)}},
             Case{"left where one refusal alone came", {Kind::FilesFail, 9}, {2, 4, 5}, false, {not_closed}},
         }) {
        SCOPED_TRACE(c.name);
        HandMadeLog log = with_save_folder();
        log.barrier();
        log.file(5, file_name_of(paths.recording_mp4), 7).flush_folder(5);
        log.file(5, stem + ".recording.json.tmp", 6).write(6, 0, core::recording_meta_json(record)).flush(6);
        log.rename(6, 5, stem + ".recording.json.tmp", 5, file_name_of(paths.recording_json)).flush_folder(5);
        std::uint64_t offset = 0;
        for (std::size_t fragment = 0; fragment < writes.size(); ++fragment) {
            log.write(7, offset, writes[fragment]);
            offset += writes[fragment].size();
            if (c.flushed_after.contains(fragment))
                log.flush(7);
        }
        if (c.finished)
            log.rename(7, 5, file_name_of(paths.recording_mp4), 5, file_name_of(paths.final_mp4))
                .flush_folder(5);

        const RoadLog road{.log = log.operations, .first_cut = 5, .profile = "p", .faults = c.faults};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const CutState left = CutState::build(road.log, road.log.size(), CutMode::Strict);
        // The start left what the cut did.
        const Path state = scratch / c.name;
        must(left.write_to(state));
        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = seen, .started_on = left, .state = state};
        std::vector<std::string> failures;
        for (const Broken& broken : lost_recordings(checked))
            failures.push_back(broken.what);
        ASSERT_EQ(failures.size(), c.failures.size()) << join(failures, "\n");
        for (std::size_t at = 0; at < failures.size(); ++at)
            EXPECT_THAT(failures[at], testing::HasSubstr(c.failures[at]));
    }
}

} // namespace
} // namespace quorvine::test
