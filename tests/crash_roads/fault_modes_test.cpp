#include "crash/hand_made_log.hpp"
#include "crash_roads/fault_modes.hpp"
#include "support/testing.hpp"

#include <gmock/gmock.h>

#include <cerrno>

namespace quorvine::test {
namespace {

using Kind = FlushFaults::Kind;

constexpr std::uint64_t config = 2;
constexpr std::uint64_t first_temporary = 3;
constexpr std::uint64_t second_temporary = 4;
constexpr std::uint64_t other = 5;

/// Two saves of config.json through temporary files, whose file and folder flushes answer as given, and a
/// file beside it that nothing refuses.
HandMadeLog two_saves(int first_folder_flush, int second_file_flush) {
    HandMadeLog log;
    log.file(root_node, "config.json", config).write(config, 0, "0").barrier();
    log.file(root_node, "other.json", other).write(other, 0, "{}").flush(other);
    log.file(root_node, "config.json.tmp", first_temporary)
        .write(first_temporary, 0, "1")
        .flush(first_temporary);
    log.rename(first_temporary, root_node, "config.json.tmp", root_node, "config.json");
    log.add({.kind = OperationKind::FlushFolder,
             .folder = root_node,
             .other = static_cast<std::uint64_t>(first_folder_flush)});
    log.file(root_node, "config.json.tmp", second_temporary).write(second_temporary, 0, "2");
    log.add({.kind = OperationKind::Flush,
             .node = second_temporary,
             .other = static_cast<std::uint64_t>(second_file_flush)});
    log.rename(second_temporary, root_node, "config.json.tmp", root_node, "config.json")
        .flush_folder(root_node);
    return log;
}

// What a refused flush leaves unprotected is what the cut states may lose; a later flush that the disk took
// protects it again, and an unsupported answer counts as taken.
TEST(RefusedFlushes, LeaveUnprotectedOnlyWhatTheyFailedToFlush) {
    struct Case {
        int first_folder_flush;
        int second_file_flush;
        /// Before the second save's folder flush, and at the end.
        bool first_lost;
        bool second_lost_at_end;
        std::set<std::string> unprotected_before_end;
    };
    for (const auto& [first_folder_flush, second_file_flush, first_lost, second_lost_at_end,
                      unprotected_before_end] :
         {Case{0, 0, false, false, {}}, Case{EINVAL, 0, false, false, {}},
          Case{EIO, 0, true, false, {"config.json", "config.json.tmp", "other.json"}},
          Case{0, EIO, false, true, {"config.json", "config.json.tmp"}}}) {
        SCOPED_TRACE(testing::Message() << first_folder_flush << " " << second_file_flush);
        const HandMadeLog log = two_saves(first_folder_flush, second_file_flush);
        const std::size_t first_rename = 9;
        const std::size_t second_rename = log.next() - 2;
        ASSERT_EQ(log.operations[first_rename].kind, OperationKind::Rename);
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, first_rename, second_rename), first_lost);
        EXPECT_FALSE(is_lost_to_refused_flush(log.operations, first_rename, log.next()))
            << "the second save's folder flush protects the first rename too";
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, second_rename, log.next()), second_lost_at_end);
        EXPECT_EQ(unprotected_names(log.operations, second_rename + 1), unprotected_before_end);
    }
}

// A folder made after the barrier is on the disk only once a flush of the folder above took its name: a save
// below it, however well flushed, is as unprotected as its folder.
TEST(RefusedFlushes, LeaveUnprotectedEverythingBelowAFolderWhoseNameTheyRefused) {
    constexpr std::uint64_t community = 10;
    constexpr std::uint64_t accounts = 11;
    constexpr std::uint64_t temporary = 12;
    struct Case {
        const char* name;
        std::vector<int> root_flushes;
        bool lost;
    };
    for (const auto& [name, root_flushes, lost] :
         {Case{"refused", {EIO}, true}, Case{"taken", {0}, false}, Case{"unsupported", {EINVAL}, false},
          Case{"taken after a refusal", {EIO, 0}, false},
          // A folder whose name nobody asked to flush is the program's fault, which nothing excuses.
          Case{"never asked for", {}, false}}) {
        SCOPED_TRACE(name);
        HandMadeLog log;
        log.barrier().folder(root_node, "community", community);
        log.add({.kind = OperationKind::FlushFolder,
                 .folder = root_node,
                 .other = static_cast<std::uint64_t>(root_flushes.empty() ? 0 : root_flushes.front())});
        if (root_flushes.empty())
            log.operations.pop_back();
        log.folder(community, "accounts", accounts).flush_folder(community);
        log.file(accounts, "prefs.json.tmp", temporary).write(temporary, 0, "{}").flush(temporary);
        const std::size_t renamed = log.next();
        log.rename(temporary, accounts, "prefs.json.tmp", accounts, "prefs.json").flush_folder(accounts);
        for (std::size_t later = 1; later < root_flushes.size(); ++later)
            log.add({.kind = OperationKind::FlushFolder,
                     .folder = root_node,
                     .other = static_cast<std::uint64_t>(root_flushes[later])});

        const std::set<std::uint64_t> folders =
            lost ? std::set<std::uint64_t>{community, accounts} : std::set<std::uint64_t>{};
        const std::set<std::string> names =
            lost ? std::set<std::string>{"prefs.json", "prefs.json.tmp"} : std::set<std::string>{};
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, renamed, log.next()), lost);
        EXPECT_EQ(unprotected_folders(log.operations, log.next()), folders);
        EXPECT_EQ(unprotected_names(log.operations, log.next()), names);
    }
}

TEST(RefusedFlushes, AFolderIsWarnedOfOnceAtMost) {
    RoadLog clean{.mount_point = "/m", .warnings = {"容量: 5 GB"}};
    clean.log = HandMadeLog().folder(root_node, "save", 2).folder(2, "deep", 3).operations;
    struct Case {
        std::vector<std::string> warnings;
        std::size_t failures;
    };
    for (const auto& [warnings, failures] : {
             Case{{"容量: 5 GB"}, 0},
             Case{{"/m/save/deep を書き出せません", "/m/save を書き出せません", "容量: 5 GB"}, 0},
             Case{{"/m/save/a.json を書き出せません", "/m/save/b.json を書き出せません"}, 1},
             Case{{"/m/save/deep/a を書き出せません", "/m/save/deep/a を書き出せません"}, 1},
             Case{{"書き出せません", "書き出せません", "/m/save/deep/a を書き出せません"}, 1},
             // A disk's warning is about each folder on its lines, and another about any of them repeats it.
             Case{{"書き出しに対応していません。\n/m/save\n/m/save/deep", "容量: 5 GB"}, 0},
             Case{{"書き出しに対応していません。\n/m/save\n/m/save/deep", "/m/save を書き出せません"}, 1},
             Case{{"対応していません。\n/m/save", "対応していません。\n/m/save\n/m/save/deep"}, 1},
         }) {
        SCOPED_TRACE(testing::PrintToString(warnings));
        RoadLog faulted = clean;
        faulted.warnings = warnings;
        EXPECT_EQ(repeated_warnings(clean, faulted).size(), failures);
    }
}

} // namespace
} // namespace quorvine::test
