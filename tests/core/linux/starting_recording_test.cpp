#include "base/text.hpp"
#include "core/recording_engine.hpp"
#include "core/recording_recovery.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "recorder/video_lock.hpp"
#include "support/testing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace quorvine::core {
namespace {

using namespace test;
using testing::ElementsAre;

/// A recorder that ends as soon as it is asked, with the video that it wrote.
class EndedHandle final : public RecordingHandle {
public:
    void stop(std::string) override {}
    bool is_finished() const override { return true; }
    recorder::CaptureOutcome wait() override { return {.frames = 1, .finalized = true}; }
};

/// Another instance, in a process of its own, that starts a recording in `folder`. It stops where its
/// recorder starts, with the live record saved and before the encoder's first write, until it is told to
/// go on; it then writes the video and finishes the recording.
class StartingInstance {
public:
    explicit StartingInstance(const Path& folder) {
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            ::_exit(record(folder, ready[1], go[0]));
        }
        ::close(ready[1]);
        ::close(go[0]);
        ready_ = ready[0];
        go_ = go[1];
    }
    StartingInstance(const StartingInstance&) = delete;
    StartingInstance& operator=(const StartingInstance&) = delete;
    /// A test that failed before it let the instance go on leaves none behind.
    ~StartingInstance() {
        if (go_ >= 0)
            ::kill(pid_, SIGKILL);
        finish();
    }

    /// Whether it waits in the open of a pipe, as of a file that it writes, for a reader.
    bool waits_for_a_reader() const {
        return platform::read_file(Path("/proc") / std::to_string(pid_) / "wchan").value_or("") ==
               "wait_for_partner";
    }

    /// Returns once it has stopped where its recorder starts; false where it ended first.
    bool reach_the_recorder() const {
        char byte = 0;
        return ::read(ready_, &byte, 1) == 1;
    }

    /// Lets it go on, and gives its exit status once it has ended.
    int finish() {
        if (go_ >= 0) {
            ::close(std::exchange(go_, -1));
            ::close(ready_);
            ::waitpid(pid_, &status_, 0);
        }
        return status_;
    }

private:
    static int record(const Path& folder, int ready, int go) {
        try {
            const auto spawn =
                [&](const recorder::CaptureConfig& config) -> std::unique_ptr<RecordingHandle> {
                char byte = 0;
                if (::write(ready, "s", 1) != 1 || ::read(go, &byte, 1) < 0)
                    throw std::runtime_error("no parent");
                must(platform::write_file(config.output_path, "video", platform::OpenMode::Append));
                return std::make_unique<EndedHandle>();
            };
            RecordingEngine engine(folder, {}, {.spawn = spawn, .free_space_probe = [](const Path&) {
                                                    return std::uint64_t{20'000'000'000};
                                                }});
            EngineNotices notices;
            engine.start_recording({.id = "starting"}, false, notices);
            engine.stop_recording("試合終了");
            engine.finalize_finished_recordings(notices);
            return notices.size() == 1 && std::holds_alternative<RecordingFinished>(notices[0]) ? 0 : 1;
        } catch (...) {
            return 2;
        }
    }

    pid_t pid_ = -1;
    int ready_ = -1;
    int go_ = -1;
    int status_ = -1;
};

/// The stem of the recording whose files are in the folder, from its growing video or its live record.
std::string stem_in(const std::vector<std::string>& files) {
    for (const std::string& name : files)
        for (const std::string_view suffix : {".recording.mp4", ".recording.json"})
            if (const std::optional<std::string_view> stem = strip_suffix(name, suffix))
                return std::string(*stem);
    return "";
}

/// Another instance's start, which must change nothing of a recording that is starting.
void expect_left_alone(const ScratchFolder& folder) {
    const std::vector<std::string> before = folder.files();
    std::vector<std::string> warnings;
    EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), 0U);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(folder.files(), before);
}

void expect_finished(const ScratchFolder& folder, StartingInstance& other, const std::string& stem) {
    const int status = other.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    const RecordingMeta record = load_recent_recordings(folder.path()).at(0);
    EXPECT_EQ(record.status, "完了");
    EXPECT_EQ(record.match.id, "starting");
    EXPECT_EQ(folder.read(stem + ".mp4"), "video");
    EXPECT_TRUE(recover_interrupted_recordings(folder.path()).empty());
}

// Two profiles whose settings name one save folder: one's start, in the middle of the other's, must not
// close the recording that the other is starting as an interrupted one without a video.
TEST(StartingRecording, IsLeftAloneByAnotherInstancesStartOnceItsLiveRecordIsSaved) {
    const ScratchFolder folder;
    StartingInstance other(folder.path());
    ASSERT_TRUE(other.reach_the_recorder());
    expect_left_alone(folder);
    const std::string stem = stem_in(folder.files());
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".recording.json", stem + ".recording.mp4"));
    expect_finished(folder, other, stem);
}

// The live record's save is held where it opens its temporary file, a pipe here under each name that the
// recording could take in the next minute: the video is made and locked by then, and a start leaves it.
TEST(StartingRecording, IsLeftAloneByAnotherInstancesStartWhileItsLiveRecordIsSaved) {
    const ScratchFolder folder;
    const DateTime now = platform::local_now();
    std::vector<Path> pipes;
    for (int second = -1; second <= 60; ++second) {
        const Path live =
            new_recording_paths(folder.path(), now + std::chrono::seconds(second)).recording_json;
        pipes.push_back(with_extension(live, "json.tmp"));
        ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0);
    }
    StartingInstance other(folder.path());
    ASSERT_TRUE(eventually([&] { return other.waits_for_a_reader(); }));
    std::string stem;
    for (const std::string& name : folder.files())
        if (!name.ends_with(".recording.json.tmp"))
            stem = stem_in({name});
    ASSERT_FALSE(stem.empty());
    const Path held = folder / (stem + ".recording.json.tmp");
    for (const Path& pipe : pipes)
        if (pipe != held)
            must(platform::remove_file(pipe));
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".recording.json.tmp", stem + ".recording.mp4"));
    EXPECT_FALSE(recorder::VideoLock::take(folder / (stem + ".recording.mp4")));
    expect_left_alone(folder);

    // Read to its end, the pipe lets the save go on.
    const int reader = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    char buffer[4096];
    while (::read(reader, buffer, sizeof buffer) > 0) {
    }
    ::close(reader);
    ASSERT_TRUE(other.reach_the_recorder());
    expect_finished(folder, other, stem);
}

} // namespace
} // namespace quorvine::core
