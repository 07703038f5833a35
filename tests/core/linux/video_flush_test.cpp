#include "core/recording_engine.hpp"
#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace quorvine::core {
namespace {

using namespace test;
using testing::ElementsAre;

const std::string stem = "quorvine_2025-03-14_21-05-09";

RecordingMeta live_record() {
    return {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"};
}

/// Leaves the descriptor naming the file without the right to flush it, so that its flush fails where a
/// flush through a descriptor opened now succeeds: as on Linux, where a write-back error is told to a
/// descriptor open since before it and not to a new one when another heard it first.
void refuse_flushes_through(int descriptor, const Path& file) {
    const int path_only = ::open(file.c_str(), O_PATH | O_CLOEXEC);
    if (path_only < 0 || ::dup3(path_only, descriptor, O_CLOEXEC) < 0)
        throw std::runtime_error("no descriptor");
    ::close(path_only);
}

/// The descriptors of this process that are open on the file.
std::vector<int> descriptors_of(const Path& file) {
    std::vector<int> found;
    for (const platform::DirectoryEntry& entry : must(platform::list_directory("/proc/self/fd"))) {
        std::array<char, 4096> target{};
        const std::string link = "/proc/self/fd/" + entry.name;
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
        if (length > 0 && std::string_view(target.data(), length) == file.native())
            found.push_back(std::stoi(entry.name));
    }
    return found;
}

// The recorder's own flushes may have heard of the error that a new handle would not be told of: the
// flush that decides is the one through the handle open since before the video's first write.
TEST(VideoFlush, TheLastFlushThatDecidesGoesThroughTheHandleOpenBeforeTheFirstWrite) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        const ScratchFolder folder;
        const RecordingPaths paths = recording_paths_for_stem(folder.path(), stem);
        platform::File early = must(platform::File::open(paths.recording_mp4, platform::OpenMode::CreateNew));
        must(write_recording_meta(paths.recording_json, live_record()));
        must(early.write("video"));
        if (refused)
            refuse_flushes_through(static_cast<int>(early.native()), early.path());
        RecordingMeta record = live_record();
        record.status = "完了";
        must(finalize_recording_files(paths, record, {.handle = &early}));

        EXPECT_EQ(load_recent_recordings(folder.path()).at(0).status, "完了");
        if (!refused) {
            EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
            continue;
        }
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4", stem + ".recording.json"));
        // The next start checks the video, and lets the live record go once the record is saved again.
        EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
        EXPECT_EQ(folder.read(stem + ".mp4"), "video");
    }
}

/// A recorder that has ended at once, with a video of its own.
class EndedHandle final : public RecordingHandle {
public:
    void stop(std::string) override {}
    bool is_finished() const override { return true; }
    recorder::CaptureOutcome wait() override { return {.frames = 1, .finalized = true}; }
};

// The engine holds that handle from before the live record: its video's lock.
TEST(VideoFlush, TheEngineFlushesTheVideoLastThroughTheHandleThatItsLockHolds) {
    const ScratchFolder folder;
    RecordingEngine engine(
        folder.path(), {},
        {.spawn =
             [](const recorder::CaptureConfig& config) {
                 must(platform::write_file(config.output_path, "video", platform::OpenMode::Append));
                 return std::make_unique<EndedHandle>();
             },
         .free_space_probe = [](const Path&) { return std::uint64_t{20'000'000'000}; }});
    EngineNotices notices;
    engine.start_recording({}, false, notices);
    const RecordingPaths paths = engine.active()->paths;
    const std::vector<int> held = descriptors_of(paths.recording_mp4);
    ASSERT_EQ(held.size(), 1U);
    refuse_flushes_through(held[0], paths.recording_mp4);
    engine.stop_recording("試合終了");
    engine.finalize_finished_recordings(notices);

    EXPECT_EQ(load_recent_recordings(folder.path()).at(0).status, "完了");
    EXPECT_TRUE(platform::path_exists(paths.recording_json));
}

} // namespace
} // namespace quorvine::core
