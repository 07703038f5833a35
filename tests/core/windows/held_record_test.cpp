#include "core/recording_engine.hpp"
#include "core/recording_files.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

namespace quorvine::core {
namespace {

using namespace std::chrono_literals;
using test::must;

/// A recorder that has ended at once.
class EndedHandle final : public RecordingHandle {
public:
    void stop(std::string) override {}
    bool is_finished() const override { return true; }
    recorder::CaptureOutcome wait() override { return {.frames = 1, .finalized = true}; }
};

/// Another program that holds, from before the engine starts, the temporary file of each live record that a
/// recording started in the next few seconds would write, as a sync client or a virus scanner may.
std::vector<platform::Handle> hold_live_records(const Path& folder, DWORD sharing) {
    std::vector<platform::Handle> held;
    const DateTime now = platform::local_now();
    for (const auto later : {0s, 1s, 2s, 3s, 4s}) {
        const Path temporary =
            with_extension(new_recording_paths(folder, now + later).recording_json, "json.tmp");
        held.emplace_back(::CreateFileW(platform::long_path(temporary).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        sharing, nullptr, CREATE_NEW, 0, nullptr));
        if (!held.back())
            throw std::runtime_error("cannot hold " + to_utf8(temporary));
    }
    return held;
}

// The folder has just taken the video, so a live record that another program holds says nothing of it: the
// match is recorded, with the warning of a record that could not be written, whether the hold refuses the
// record's writing or only, for longer than the rename waits, its rename.
TEST(Engine, RecordsTheMatchWhereAnotherProgramHoldsTheLiveRecord) {
    for (const DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(sharing);
        const test::ScratchFolder folder;
        const std::vector<platform::Handle> held = hold_live_records(folder.path(), sharing);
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
        ASSERT_TRUE(engine.active());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_THAT(std::get<EngineWarning>(notices[0]).text, testing::StartsWith("録画の情報を書けない: "));
        EXPECT_TRUE(platform::is_file(engine.active()->paths.recording_mp4));
        engine.stop_recording("");
        engine.finalize_finished_recordings(notices);
    }
}

} // namespace
} // namespace quorvine::core
