#include "crash/cut_state.hpp"
#include "crash/linux/crash_mount.hpp"
#include "platform/files.hpp"
#include "platform/linux/posix.hpp"
#include "platform/run.hpp"
#include "scratch/built_program.hpp"

#include <gmock/gmock.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::CutMode;
using standin::crash::CutState;
using standin::crash::Operation;
using standin::crash::OperationKind;

/// Every name below `folder` with the bytes of each file, "link:" and the target of each link.
std::map<std::string, std::string> tree_of(const Path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = to_utf8(entry.path().lexically_relative(folder));
        if (entry.is_symlink())
            tree[name] = "link:" + to_utf8(std::filesystem::read_symlink(entry.path()));
        else if (entry.is_directory())
            tree[name] = "folder";
        else
            tree[name] = standin::or_throw(platform::read_file(entry.path()));
    }
    return tree;
}

std::map<std::string, std::string> tree_of(const CutState& state) {
    const standin::ScratchFolder scratch;
    standin::or_throw(state.write_to(scratch / "state"));
    return tree_of(scratch / "state");
}

void write(const Path& path, std::string_view bytes, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
    const platform::Descriptor file(::open(path.c_str(), flags | O_CLOEXEC, 0666));
    ASSERT_TRUE(file) << to_utf8(path);
    ASSERT_EQ(::write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void flush(const Path& path) {
    const platform::Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::fsync(file.get()), 0) << to_utf8(path);
}

std::size_t count(const std::vector<Operation>& log, OperationKind kind) {
    return std::ranges::count(log, kind, &Operation::kind);
}

// What the programs did through the mount can be rebuilt from the log alone, whatever call they used.
TEST(CrashFsTest, TheLogRebuildsWhatTheCallsLeft) {
    CrashMount crash;
    const Path root = crash.mount();
    ASSERT_EQ(::mkdir((root / "save").c_str(), 0777), 0);
    write(root / "save/a.json", "{}");
    crash.barrier();
    write(root / "save/game.log", "one\n", O_WRONLY | O_CREAT | O_APPEND);
    write(root / "save/game.log", "two\n", O_WRONLY | O_APPEND);
    write(root / "save/a.json.tmp", R"({"a":1})");
    flush(root / "save/a.json.tmp");
    ASSERT_EQ(::rename((root / "save/a.json.tmp").c_str(), (root / "save/a.json").c_str()), 0);
    flush(root / "save");
    write(root / "save/b", "b");
    write(root / "save/c", "c");
    ASSERT_EQ(::renameat2(AT_FDCWD, (root / "save/b").c_str(), AT_FDCWD, (root / "save/c").c_str(),
                          RENAME_NOREPLACE),
              -1);
    ASSERT_EQ(::renameat2(AT_FDCWD, (root / "save/b").c_str(), AT_FDCWD, (root / "save/c").c_str(),
                          RENAME_EXCHANGE),
              0);
    ASSERT_EQ(::link((root / "save/c").c_str(), (root / "save/c2").c_str()), 0);
    ASSERT_EQ(::symlink("a.json", (root / "save/latest").c_str()), 0);
    ASSERT_EQ(::truncate((root / "save/game.log").c_str(), 4), 0);
    {
        // Written after its name is gone: nothing of it is left anywhere.
        const platform::Descriptor gone(
            ::open((root / "save/gone").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        ASSERT_EQ(::unlink((root / "save/gone").c_str()), 0);
        ASSERT_EQ(::write(gone.get(), "x", 1), 1);
    }
    ASSERT_EQ(::mkdir((root / "save/empty").c_str(), 0777), 0);
    ASSERT_EQ(::rmdir((root / "save/empty").c_str()), 0);
    ASSERT_TRUE(std::filesystem::is_symlink(root / "save/latest"));
    crash.mark("done");
    const std::vector<Operation> log = crash.finish_log();
    write(root / "save/after", "not logged");
    ASSERT_EQ(::unlink((root / "save/after").c_str()), 0);

    const std::map<std::string, std::string> expected{{"save", "folder"},
                                                      {"save/a.json", R"({"a":1})"},
                                                      {"save/b", "c"},
                                                      {"save/c", "b"},
                                                      {"save/c2", "b"},
                                                      {"save/game.log", "one\n"},
                                                      {"save/latest", "link:a.json"}};
    EXPECT_EQ(tree_of(crash.backing()), expected);
    const CutState everything = CutState::build(log, log.size(), CutMode::Everything);
    EXPECT_EQ(tree_of(everything), expected);
    {
        // The times of last change too, which the application compares to tell a changed video.
        const standin::ScratchFolder scratch;
        ASSERT_TRUE(everything.write_to(scratch / "state"));
        for (const std::string_view file : {"save/a.json", "save/game.log", "save/c2"}) {
            struct stat rebuilt {};
            struct stat backing {};
            ASSERT_EQ(::stat((scratch / "state" / file).c_str(), &rebuilt), 0);
            ASSERT_EQ(::stat((crash.backing() / file).c_str(), &backing), 0);
            EXPECT_EQ(rebuilt.st_mtim.tv_sec, backing.st_mtim.tv_sec) << file;
            EXPECT_EQ(rebuilt.st_mtim.tv_nsec, backing.st_mtim.tv_nsec) << file;
        }
    }
    EXPECT_EQ(count(log, OperationKind::Barrier), 1U);
    EXPECT_EQ(count(log, OperationKind::Flush), 1U);
    EXPECT_EQ(count(log, OperationKind::FlushFolder), 1U);
    EXPECT_EQ(count(log, OperationKind::Exchange), 1U);
    ASSERT_EQ(log.back().kind, OperationKind::Mark);
    EXPECT_EQ(log.back().data, "done");

    // Only the flushed replacement of a.json and the names that the folder had at its flush outlast a power
    // cut: the game log that was never flushed is left empty.
    const std::map<std::string, std::string> strict{
        {"save", "folder"}, {"save/a.json", R"({"a":1})"}, {"save/game.log", ""}};
    EXPECT_EQ(tree_of(CutState::build(log, log.size(), CutMode::Strict)), strict);
}

// What the platform's durable calls promise, seen through the log: a save that has returned outlasts a cut,
// and so do the folders that were made for it.
TEST(CrashFsTest, ASaveInNewFoldersOutlastsACutOnceItReturns) {
    CrashMount crash;
    crash.barrier();
    const Path file = crash.mount() / "local/library/community/owners.json";
    ASSERT_TRUE(platform::create_folders(file.parent_path()));
    ASSERT_TRUE(platform::write_file_atomically(file, with_suffix(file, ".tmp"), R"({"version":1})"));
    const std::vector<Operation> log = crash.finish_log();
    for (const CutMode mode : {CutMode::Strict, CutMode::Reordered})
        EXPECT_EQ(CutState::build(log, log.size(), mode, 7).contents("local/library/community/owners.json"),
                  std::optional<std::string>(R"({"version":1})"));
}

/// What a flush of the file or folder at `path` answered: 0, or its errno.
int flush_answer(const Path& path, bool data_only = false) {
    const platform::Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return -1;
    return (data_only ? ::fdatasync(file.get()) : ::fsync(file.get())) == 0 ? 0 : errno;
}

using standin::crash::FlushFaults;
using Kind = FlushFaults::Kind;

// Each mode refuses only its kind of flush, from the barrier on, every time, only at the N-th or from the
// N-th on; the log says what each flush answered.
TEST(CrashFsTest, RefusesTheFlushesThatItsFaultsName) {
    struct Case {
        FlushFaults faults;
        /// What the three flushes of a file and then the three of a folder after the barrier answer.
        std::vector<int> files;
        std::vector<int> folders;
    };
    for (const auto& [faults, files, folders] : {
             Case{{Kind::None}, {0, 0, 0}, {0, 0, 0}},
             Case{{Kind::FoldersUnsupported}, {0, 0, 0}, {EINVAL, EINVAL, EINVAL}},
             Case{{Kind::FoldersUnsupported, 3}, {0, 0, 0}, {0, 0, EINVAL}},
             Case{{Kind::FoldersFail}, {0, 0, 0}, {EIO, EIO, EIO}},
             Case{{Kind::FoldersFail, 1}, {0, 0, 0}, {EIO, 0, 0}},
             Case{{Kind::FilesFail}, {EIO, EIO, EIO}, {0, 0, 0}},
             Case{{Kind::FilesFail, 2}, {0, EIO, 0}, {0, 0, 0}},
             Case{{Kind::FilesFail, 2, true}, {0, EIO, EIO}, {0, 0, 0}},
             Case{{Kind::FoldersFail, 3, true}, {0, 0, 0}, {0, 0, EIO}},
         }) {
        SCOPED_TRACE(standin::crash::to_text(faults));
        CrashMount crash(faults);
        const Path root = crash.mount();
        write(root / "a", "a");
        EXPECT_EQ(flush_answer(root / "a"), 0) << "before the barrier the disk works";
        EXPECT_EQ(flush_answer(root), 0) << "before the barrier the disk works";
        crash.barrier();
        std::vector<int> answered_files;
        std::vector<int> answered_folders;
        for (const bool data_only : {false, true, false})
            answered_files.push_back(flush_answer(root / "a", data_only));
        for (int time = 0; time < 3; ++time)
            answered_folders.push_back(flush_answer(root));
        EXPECT_EQ(answered_files, files);
        EXPECT_EQ(answered_folders, folders);

        std::vector<int> logged_files;
        std::vector<int> logged_folders;
        const std::vector<Operation> log = crash.finish_log();
        const auto barrier = std::ranges::find(log, OperationKind::Barrier, &Operation::kind);
        for (auto operation = barrier; operation != log.end(); ++operation)
            if (operation->kind == OperationKind::Flush)
                logged_files.push_back(static_cast<int>(operation->other));
            else if (operation->kind == OperationKind::FlushFolder)
                logged_folders.push_back(static_cast<int>(operation->other));
        EXPECT_EQ(logged_files, files);
        EXPECT_EQ(logged_folders, folders);
    }
}

// A cut state is shown without a log, and so without a barrier: a disk that cannot flush stays so after a
// cut.
TEST(CrashFsTest, APassThroughMountRefusesItsFaultsFromTheStart) {
    struct Case {
        FlushFaults faults;
        int file;
        int folder;
    };
    for (const auto& [faults, file, folder] :
         {Case{{Kind::None}, 0, 0}, Case{{Kind::FoldersUnsupported}, 0, EINVAL},
          Case{{Kind::FilesFail}, EIO, 0}}) {
        SCOPED_TRACE(standin::crash::to_text(faults));
        const standin::ScratchFolder scratch;
        scratch.write("state/a", "a");
        const standin::crash::PassThroughMount state(scratch / "state", faults);
        EXPECT_EQ(standin::or_throw(platform::read_file(state.mount() / "a")), "a");
        EXPECT_EQ(flush_answer(state.mount() / "a"), file);
        EXPECT_EQ(flush_answer(state.mount()), folder);
    }
}

// The model of a refused flush, through the mount: a save whose folder flush failed is not on the disk after
// a cut, and one whose folder cannot be flushed at all is, as the file system's own guarantee.
TEST(CrashFsTest, AReplacementLastsOnlyWhereItsFolderFlushCounts) {
    struct Case {
        FlushFaults faults;
        int answered;
        std::string after_cut;
    };
    for (const auto& [faults, answered, after_cut] :
         {Case{{Kind::None}, 0, "new"}, Case{{Kind::FoldersUnsupported}, EINVAL, "new"},
          Case{{Kind::FoldersFail}, EIO, "old"}}) {
        SCOPED_TRACE(standin::crash::to_text(faults));
        CrashMount crash(faults);
        const Path root = crash.mount();
        write(root / "config.json", "old");
        crash.barrier();
        write(root / "config.json.tmp", "new");
        EXPECT_EQ(flush_answer(root / "config.json.tmp"), 0);
        ASSERT_EQ(::rename((root / "config.json.tmp").c_str(), (root / "config.json").c_str()), 0);
        EXPECT_EQ(flush_answer(root), answered);
        const std::vector<Operation> log = crash.finish_log();
        EXPECT_EQ(CutState::build(log, log.size(), CutMode::Strict).contents("config.json"), after_cut);
        for (std::uint64_t seed = 0; seed < 8 && after_cut == "new"; ++seed)
            EXPECT_EQ(CutState::build(log, log.size(), CutMode::Reordered, seed).contents("config.json"),
                      "new");
        EXPECT_EQ(CutState::build(log, log.size(), CutMode::Everything).contents("config.json"), "new");
    }
}

TEST(CrashFsTest, RefusesUnknownFaults) {
    const standin::ScratchFolder scratch;
    ASSERT_TRUE(platform::create_folder(scratch / "backing"));
    ASSERT_TRUE(platform::create_folder(scratch / "mount"));
    for (const std::string_view faults :
         {"folders", "files-eio@0", "none@2", "files-eio@x", "files-eio@+", "files-eio@0+", "none@2+"}) {
        SCOPED_TRACE(faults);
        const platform::RunOutcome outcome = standin::or_throw(platform::run_command(
            {.program = standin::built_program("crash_fs"),
             .arguments = {"--fail-flushes=" + std::string(faults), to_utf8(scratch / "backing"),
                           to_utf8(scratch / "log"), to_utf8(scratch / "mount")}}));
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_FALSE(platform::path_exists(scratch / "log"));
    }
}

TEST(CrashFsTest, RefusesABackingFolderThatHoldsFiles) {
    const standin::ScratchFolder scratch;
    scratch.write("backing/old", "old");
    ASSERT_TRUE(platform::create_folder(scratch / "mount"));
    const platform::RunOutcome outcome = standin::or_throw(platform::run_command(
        {.program = standin::built_program("crash_fs"),
         .arguments = {to_utf8(scratch / "backing"), to_utf8(scratch / "log"), to_utf8(scratch / "mount")}}));
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_EQ(scratch.read("backing/old"), "old");
}

} // namespace
} // namespace quorvine::test
