#include "core/recording_engine.hpp"
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace test;
using platform::FileFaults;
using testing::ElementsAre;

const std::string stem = "quorvine_2025-03-14_21-05-09";
const std::string movie = box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));

RecordingMeta live_record() {
    return {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
}

// After a power cut the record must never say that a video is finished which the disk does not hold.
TEST(Durability, AFinishedRecordIsWrittenOnlyAfterItsVideoAndItsNameAreOnTheDisk) {
    const ScratchFolder folder;
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), "quorvine_2025-03-14_21-05-09");
    RecordingMeta record{.file = "quorvine_2025-03-14_21-05-09.mp4",
                         .status = "録画中",
                         .started_at = "2025-03-14T21:05:09.123+09:00"};
    must(write_recording_meta(paths.recording_json, record));
    folder.write(file_name_of(paths.recording_mp4), "fragments");
    record.status = "完了";

    FileCallTrace trace;
    must(finalize_recording_files(paths, record));
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_TRUE(made_in_order(calls, {{"fdatasync", paths.recording_mp4},
                                      {"rename", paths.final_mp4},
                                      {"fsync", folder.path()},
                                      {"fsync", with_extension(paths.final_json, "json.tmp")},
                                      {"rename", paths.final_json},
                                      {"fsync", folder.path()},
                                      {"unlink", paths.recording_json},
                                      {"fsync", folder.path()}}));
}

// Else a power cut could keep the record of the shorter video beside the torn fragment that it cut off.
TEST(Durability, ATornFragmentIsCutOnTheDiskBeforeTheRecordThatGivesTheLengthWithoutIt) {
    const ScratchFolder folder;
    const std::string stem = "quorvine_2025-03-14_21-05-09";
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
    must(write_recording_meta(
        paths.recording_json,
        {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"}));
    // The crash came after the video took its final name, whose flush then held the torn fragment.
    const std::string movie =
        box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));
    folder.write(file_name_of(paths.final_mp4), movie + words({400}) + "moof");

    FileCallTrace trace;
    ASSERT_EQ(recover_interrupted_recordings(folder.path()).size(), 1U);
    const std::vector<FileCall> calls = trace.stop();

    EXPECT_EQ(folder.read(file_name_of(paths.final_mp4)), movie);
    EXPECT_TRUE(made_in_order(
        calls, {{"truncate", paths.final_mp4}, {"fsync", paths.final_mp4}, {"rename", paths.final_json}}));
}

// The cut's own flush answers only for its own handle; the start asks again through the handle that it held
// open across the cut, and relies on the cut only once the disk took that.
TEST(Durability, ARecordIsNotWrittenOverACutThatTheDiskRefused) {
    struct Case {
        int failing_flush;
        FileFaults::Mode mode;
        bool closed;
    };
    for (const auto& [failing_flush, mode, closed] :
         {Case{1, FileFaults::Mode::ForGood, false}, Case{2, FileFaults::Mode::Once, false},
          Case{1, FileFaults::Mode::Once, true}}) {
        SCOPED_TRACE(fmt::format("flush {} {}", failing_flush, closed));
        const ScratchFolder folder;
        const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
        must(write_recording_meta(paths.recording_json, live_record()));
        folder.write(file_name_of(paths.final_mp4), movie + words({400}) + "moof");
        {
            const FileFaults faults(failing_flush, mode, FileFaults::Target::FailedFlushes);
            EXPECT_EQ(recover_interrupted_recordings(folder.path()).size(), closed ? 1U : 0U);
        }
        EXPECT_EQ(folder.read(file_name_of(paths.final_mp4)), movie);
        EXPECT_EQ(platform::path_exists(paths.final_json), closed);
        if (closed)
            continue;
        EXPECT_EQ(folder.read(file_name_of(paths.recording_json)), recording_meta_json(live_record()));
        // The next start finds nothing more to cut, and closes the recording.
        EXPECT_EQ(recover_interrupted_recordings(folder.path()).size(), 1U);
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    }
}

// The live record is the net: it goes only once the video and the closing record are on the disk, content
// and name. A refused name, or the record's content, is asked again at once, by the folder's flush or a new
// save. The video's content cannot be asked again: a disk that refused its flush may have dropped the
// pages and call them clean at the next. Then, and where the disk refuses again, the next start, which
// checks the video, saves the record again before it lets the live record go.
TEST(Durability, TheLiveRecordGoesOnlyOnceTheVideoAndTheClosingRecordAreOnTheDisk) {
    const ScratchFolder folder;
    const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
    const auto finalize_refusing = [&](int failing_flush, FileFaults::Mode mode) {
        RecordingMeta record = live_record();
        must(write_recording_meta(paths.recording_json, record));
        folder.write(file_name_of(paths.recording_mp4), "video");
        record.status = "完了";
        const FileFaults faults(failing_flush, mode, FileFaults::Target::FailedFlushes);
        must(finalize_recording_files(paths, record));
        EXPECT_TRUE(faults.triggered());
    };
    const std::vector<ExpectedCall> ask_again_for_the_video = {
        {"rename", paths.final_mp4}, {"fsync", folder.path()}, {"unlink", paths.recording_json}};
    const std::vector<ExpectedCall> save_the_record_again = {{"rename", paths.final_json},
                                                             {"rename", paths.final_json},
                                                             {"fsync", folder.path()},
                                                             {"unlink", paths.recording_json}};
    // The flushes of a finalising, in order: the video, its name, the record, its name.
    for (const int failing_flush : {1, 2, 3, 4}) {
        SCOPED_TRACE(failing_flush);
        {
            FileCallTrace trace;
            finalize_refusing(failing_flush, FileFaults::Mode::Once);
            const std::vector<FileCall> calls = trace.stop();
            if (failing_flush == 1) {
                EXPECT_FALSE(test::find_call(calls, "fdatasync", paths.final_mp4));
                EXPECT_THAT(folder.files(),
                            ElementsAre(stem + ".json", stem + ".mp4", stem + ".recording.json"));
                EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
            } else {
                EXPECT_TRUE(made_in_order(calls, failing_flush == 2 ? ask_again_for_the_video
                                                                    : save_the_record_again));
            }
            EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
        }

        finalize_refusing(failing_flush, FileFaults::Mode::ForGood);
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4", stem + ".recording.json"));
        // A later start has no refused flush of the folder to ask for again before its save.
        must(platform::sync_folder(folder.path()));
        {
            // A start whose save of the record the disk takes, but not the save's name, keeps it too.
            const FileFaults faults(2, FileFaults::Mode::Once, FileFaults::Target::FailedFlushes);
            EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
            EXPECT_TRUE(faults.triggered());
        }
        EXPECT_TRUE(platform::path_exists(paths.recording_json));

        FileCallTrace trace;
        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        const std::vector<FileCall> calls = trace.stop();
        EXPECT_TRUE(made_in_order(
            calls,
            {{"rename", paths.final_json}, {"fsync", folder.path()}, {"unlink", paths.recording_json}}));
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
        EXPECT_EQ(load_recent_recordings(folder.path()).at(0).status, "完了");
        must(platform::remove_file(paths.final_mp4));
        must(platform::remove_file(paths.final_json));
    }
}

/// A recorder that has ended at once, with a video of its own.
class EndedHandle final : public RecordingHandle {
public:
    void stop(std::string) override {}
    bool is_finished() const override { return true; }
    recorder::CaptureOutcome wait() override { return {.frames = 1, .finalized = true}; }
};

// Else a power cut could lose the save folder with every recording in it, after a flush of its parent that
// the disk refused once when the folder was made.
TEST(Durability, TheSaveFoldersNameIsAskedAgainBeforeARecordingReliesOnIt) {
    const ScratchFolder folder;
    const Path save_dir = folder / "videos";
    RecordingEngine engine(save_dir, {},
                           {.spawn =
                                [](const recorder::CaptureConfig& config) {
                                    must(platform::write_file(config.output_path, "video"));
                                    return std::make_unique<EndedHandle>();
                                },
                            .free_space_probe = [](const Path&) { return std::uint64_t{20'000'000'000}; }});
    EngineNotices notices;
    {
        const FileFaults faults(1, FileFaults::Mode::ForGood, FileFaults::Target::FailedFlushes);
        engine.open_save_dir(notices);
        EXPECT_TRUE(faults.triggered());
    }
    ASSERT_TRUE(platform::is_folder(save_dir));
    FileCallTrace trace;
    engine.start_recording({}, false, notices);
    const std::vector<FileCall> calls = trace.stop();
    const RecordingPaths paths = engine.active()->paths;
    EXPECT_TRUE(made_in_order(calls, {{"fsync", folder.path()}, {"rename", paths.recording_json}}));
}

// A refused flush of the live record may have dropped its pages, and a later flush of the same file would
// call them clean: whichever flush of the start the disk refuses, the live record that the recorder starts
// beside is a save whose content's flush the disk took, before its name's.
TEST(Durability, ALiveRecordWhoseFlushTheDiskRefusedIsSavedAgainAtOnce) {
    bool refused_its_content = false;
    for (int failing_flush = 1;; ++failing_flush) {
        SCOPED_TRACE(failing_flush);
        const ScratchFolder folder;
        RecordingEngine engine(
            folder / "videos", {},
            {.spawn =
                 [](const recorder::CaptureConfig& config) {
                     must(platform::write_file(config.output_path, "video"));
                     return std::make_unique<EndedHandle>();
                 },
             .free_space_probe = [](const Path&) { return std::uint64_t{20'000'000'000}; }});
        EngineNotices notices;
        std::optional<FileFaults> faults(std::in_place, failing_flush, FileFaults::Mode::Once,
                                         FileFaults::Target::FailedFlushes);
        FileCallTrace trace;
        engine.start_recording({}, false, notices);
        const std::vector<FileCall> calls = trace.stop();
        const bool triggered = faults->triggered();
        faults.reset();
        if (!triggered)
            break;
        ASSERT_TRUE(engine.active());
        EXPECT_THAT(notices, ElementsAre());
        const RecordingPaths& paths = engine.active()->paths;
        const Path temporary = with_extension(paths.recording_json, "json.tmp");
        const auto count = [&](std::string_view name, const Path& path) {
            std::size_t found = 0;
            for (std::optional<std::size_t> at = find_call(calls, name, path); at;
                 at = find_call(calls, name, path, *at + 1))
                ++found;
            return found;
        };
        // Each save flushes its temporary file before it renames it, unless the disk refused that flush.
        refused_its_content =
            refused_its_content || count("fsync", temporary) < count("rename", paths.recording_json);
        EXPECT_TRUE(made_in_order(calls, {{"fsync", temporary}, {"rename", paths.recording_json}}));
        EXPECT_EQ(must(parse_recording_meta(must(platform::read_file(paths.recording_json)))).status,
                  "録画中");
    }
    EXPECT_TRUE(refused_its_content) << "no start met a refusal of the live record's first flush";
}

} // namespace
} // namespace quorvine::core
