#include "core/recording_files.hpp"
#include "core/recording_recovery.hpp"
#include "recorder/video_lock.hpp"
#include "support/linux/held_to_permissions.hpp"
#include "support/linux/read_only_folder.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvine::core {
namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string stem = "quorvine_2025-03-14_21-05-09";
const std::string movie = box("ftyp") + box("moov", box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));
const std::string torn = movie + words({400}) + "moof";

std::string live_record() {
    return recording_meta_json(
        {.file = stem + ".mp4", .status = "録画中", .started_at = "2025-03-14T21:05:09+09:00"});
}

/// Every file of a folder with its content.
std::vector<std::pair<std::string, std::string>> contents_of(const ScratchFolder& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : folder.files())
        contents.emplace_back(name, folder.read(name));
    return contents;
}

// The cut waits, rather than closing the recording from a copy: the player is told at each start and can
// make the video writable, and the start after that closes it.
TEST(Recovery, AVideoThatCannotBeChangedIsToldAtEachStartAndClosedOnceItCanBe) {
    const ScratchFolder folder;
    folder.write(stem + ".recording.json", live_record());
    folder.write(stem + ".recording.mp4", torn);
    const auto before = contents_of(folder);
    {
        const ReadOnlyFolder read_only(folder / (stem + ".recording.mp4"));
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start);
            std::vector<std::string> warnings;
            EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
            EXPECT_THAT(warnings,
                        ElementsAre(AllOf(HasSubstr(stem + ".recording.mp4"), HasSubstr("読み取り専用"))));
            EXPECT_EQ(contents_of(folder), before);
        }
    }
    std::vector<std::string> warnings;
    EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), 1U);
    EXPECT_TRUE(warnings.empty());
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    EXPECT_EQ(folder.read(stem + ".mp4"), movie);
}

// A save folder that takes no new name, while its video can still be changed, leaves the recording under
// its live names: the player is told at each start, by the video's name and the cause, and the start after
// the folder takes names again closes it.
TEST(Recovery, ASaveFolderThatRefusesTheRenameIsToldAtEachStartAndClosedOnceItTakesIt) {
    const ScratchFolder folder;
    folder.write(stem + ".recording.json", live_record());
    folder.write(stem + ".recording.mp4", torn);
    const std::vector<std::string> before = folder.files();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    {
        const HeldToPermissions held;
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start);
            std::vector<std::string> warnings;
            EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
            EXPECT_THAT(
                warnings,
                ElementsAre("前回の録画を閉じられない（" + stem +
                            ".recording.mp4）: "
                            "保存先のフォルダーに書き込みが許可されていない。次の起動でもう一度試す"));
            EXPECT_EQ(folder.files(), before);
        }
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    std::vector<std::string> warnings;
    EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), 1U);
    EXPECT_TRUE(warnings.empty());
    EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
    EXPECT_EQ(folder.read(stem + ".mp4"), movie);
}

/// Another program that holds a video's lock as the recorder does, until it is told to go.
class LockHolder {
public:
    explicit LockHolder(const Path& video) {
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const Result<recorder::VideoLock> lock = recorder::VideoLock::take(video);
            const bool locked = lock && ::write(ready[1], "l", 1) == 1;
            char byte = 0;
            ::_exit(locked && ::read(go[0], &byte, 1) >= 0 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char byte = 0;
        locked_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }

    bool locked() const { return locked_; }

    /// Returns once the holder has exited.
    void release() {
        if (go_ < 0)
            return;
        ::close(std::exchange(go_, -1));
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool locked_ = false;
};

// Two profiles whose settings name one save folder run side by side: a start leaves the other's recording
// while it is written, and closes it once its writer is gone without closing it.
TEST(Recovery, AVideoThatAnotherProgramWritesIsNeverTouched) {
    RecordingMeta closed = parse_recording_meta(live_record()).value();
    closed.status = "完了";
    const std::vector<std::pair<std::string, std::string>> layouts[] = {
        {{".recording.json", live_record()}, {".recording.mp4", torn}},
        {{".recording.mp4", torn}},
        {{".recording.json", live_record()},
         {".json", recording_meta_json(closed)},
         {".recording.mp4", torn}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.size());
        const ScratchFolder folder;
        for (const auto& [suffix, content] : layout)
            folder.write(stem + suffix, content);
        const auto before = contents_of(folder);
        LockHolder holder(folder / (stem + ".recording.mp4"));
        ASSERT_TRUE(holder.locked());
        std::vector<std::string> warnings;
        EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(contents_of(folder), before);

        holder.release();
        recover_interrupted_recordings(folder.path(), warnings);
        EXPECT_TRUE(warnings.empty());
        EXPECT_THAT(folder.files(), ElementsAre(stem + ".json", stem + ".mp4"));
        EXPECT_EQ(folder.read(stem + ".mp4"), movie);
    }
}

// The lock is asked before the video is opened to be changed: a video that another program writes is left
// without a word even where this start could not change it, as beside an encoder's handle that shares no
// writing.
TEST(Recovery, AVideoThatAnotherProgramWritesIsLeftUntoldWhereItCannotBeChanged) {
    const ScratchFolder folder;
    folder.write(stem + ".recording.json", live_record());
    folder.write(stem + ".recording.mp4", torn);
    const auto before = contents_of(folder);
    LockHolder holder(folder / (stem + ".recording.mp4"));
    ASSERT_TRUE(holder.locked());
    {
        const ReadOnlyFolder read_only(folder / (stem + ".recording.mp4"));
        std::vector<std::string> warnings;
        EXPECT_TRUE(recover_interrupted_recordings(folder.path(), warnings).empty());
        EXPECT_THAT(warnings, ElementsAre());
        EXPECT_EQ(contents_of(folder), before);
    }
    holder.release();
    std::vector<std::string> warnings;
    EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), 1U);
    EXPECT_THAT(warnings, ElementsAre());
    EXPECT_EQ(folder.read(stem + ".mp4"), movie);
}

// A cut between the growing video's making and its live record's save leaves an empty video under the live
// name and no record: it holds nothing, and goes without a word rather than closing as an interrupted
// recording of no frames. One that another start is making holds its lock, and is left alone; beside a
// record, or holding bytes, a video is closed as before.
TEST(Recovery, AnEmptyVideoThatNoRecordNamesIsRemovedQuietlyUnlessItIsLocked) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> layout;
        bool locked;
        std::vector<std::string> left;
        std::size_t closed;
    };
    const Case cases[] = {
        {{{".recording.mp4", ""}}, false, {}, 0},
        {{{".recording.mp4", ""}}, true, {stem + ".recording.mp4"}, 0},
        {{{".recording.mp4", ""}, {".recording.json", live_record()}},
         false,
         {stem + ".json", stem + ".mp4"},
         1},
        {{{".recording.mp4", torn}}, false, {stem + ".json", stem + ".mp4"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} files, locked {}", c.layout.size(), c.locked));
        const ScratchFolder folder;
        for (const auto& [suffix, content] : c.layout)
            folder.write(stem + suffix, content);
        folder.write("other.recording.mp4", "");
        std::optional<LockHolder> holder;
        if (c.locked) {
            ASSERT_TRUE(holder.emplace(folder / (stem + ".recording.mp4")).locked());
        }
        std::vector<std::string> warnings;
        EXPECT_EQ(recover_interrupted_recordings(folder.path(), warnings).size(), c.closed);
        EXPECT_THAT(warnings, ElementsAre());
        std::vector<std::string> left = c.left;
        left.insert(left.begin(), "other.recording.mp4");
        EXPECT_EQ(folder.files(), left);
    }
}

} // namespace
} // namespace quorvine::core
