#include "crash/hand_made_log.hpp"
#include "crash_roads/fault_modes.hpp"
#include "platform/files.hpp"
#include "support/linux/environment.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <cerrno>
#include <cstdlib>

namespace quorvine::test {
namespace {

using Kind = FlushFaults::Kind;
using standin::crash::CutMode;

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

/// Each name and content of the three files at the cut that a refused flush left unprotected, as "name X" or
/// "content X".
std::set<std::string> unprotected_at(const std::vector<Operation>& log, std::size_t cut) {
    const CutState seen = CutState::build(log, cut, CutMode::Everything);
    std::set<std::string> unprotected;
    for (const std::string path : {"config.json", "config.json.tmp", "other.json"})
        for (const auto& [part, word] :
             {std::pair{LostFile::Part::Name, "name "}, std::pair{LostFile::Part::Content, "content "}})
            if (is_unprotected(log, cut, seen, seen, {path, part}))
                unprotected.insert(word + path);
    return unprotected;
}

// What a refused flush leaves unprotected is what the cut states may lose; a later flush that the disk took
// protects it again, and an unsupported answer counts as taken. A name or content whose last change no
// flush followed yet is the program's, not the disk's.
TEST(RefusedFlushes, LeaveUnprotectedOnlyWhatTheyFailedToFlush) {
    struct Case {
        int first_folder_flush;
        int second_file_flush;
        /// Before the second save's folder flush, and at the end.
        bool first_lost;
        bool second_lost_at_end;
        std::set<std::string> unprotected_before_end;
        std::set<std::string> unprotected_at_end;
    };
    for (const auto& [first_folder_flush, second_file_flush, first_lost, second_lost_at_end,
                      unprotected_before_end, unprotected_at_end] :
         {Case{0, 0, false, false, {}, {}}, Case{EINVAL, 0, false, false, {}, {}},
          // The second save's rename is not followed by any flush yet: only the name made before the
          // refused folder flush is the disk's to lose.
          Case{EIO, 0, true, false, {"name other.json"}, {}},
          // The temporary name's content is the file's that the rename took from it, which a cut that
          // brings the name back brings with it.
          Case{0,
               EIO,
               false,
               true,
               {"content config.json", "content config.json.tmp"},
               {"content config.json", "content config.json.tmp"}}}) {
        SCOPED_TRACE(testing::Message() << first_folder_flush << " " << second_file_flush);
        const HandMadeLog log = two_saves(first_folder_flush, second_file_flush);
        const std::size_t first_rename = 9;
        const std::size_t second_rename = log.next() - 2;
        ASSERT_EQ(log.operations[first_rename].kind, OperationKind::Rename);
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, first_rename, second_rename), first_lost);
        EXPECT_FALSE(is_lost_to_refused_flush(log.operations, first_rename, log.next()))
            << "the second save's folder flush protects the first rename too";
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, second_rename, log.next()), second_lost_at_end);
        EXPECT_EQ(unprotected_at(log.operations, second_rename + 1), unprotected_before_end);
        EXPECT_EQ(unprotected_at(log.operations, log.next()), unprotected_at_end);
    }
}

// The disk marks the pages of a refused flush clean, and the next flush of the file answers success without
// them: what the refusal left unwritten stays unprotected, and a save renamed into place after it promises
// nothing. A refusal with nothing left to write costs nothing.
TEST(RefusedFlushes, LeaveUnprotectedForGoodWhatAFileFlushLeftUnwritten) {
    constexpr std::uint64_t video = 2;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> writes_and_answers;
        bool unprotected;
    };
    for (const auto& [name, writes_and_answers, unprotected] : {
             Case{"flushed", {{"a", 0}, {"b", 0}}, false},
             Case{"refused, then flushed again", {{"a", EIO}, {"b", 0}}, true},
             Case{"refused between two taken", {{"a", 0}, {"b", EIO}, {"c", 0}}, true},
             Case{"refused with nothing written since", {{"a", 0}, {"", EIO}, {"b", 0}}, false},
             Case{"refused as unsupported", {{"a", EINVAL}, {"b", 0}}, false},
         }) {
        SCOPED_TRACE(name);
        HandMadeLog log;
        log.barrier().file(root_node, "a.recording.mp4", video);
        std::uint64_t offset = 0;
        for (const auto& [bytes, answer] : writes_and_answers) {
            if (!bytes.empty())
                log.write(video, offset++, bytes);
            log.add(
                {.kind = OperationKind::Flush, .node = video, .other = static_cast<std::uint64_t>(answer)});
        }
        const std::size_t renamed = log.next();
        log.rename(video, root_node, "a.recording.mp4", root_node, "a.mp4").flush_folder(root_node);
        const CutState seen = CutState::build(log.operations, log.next(), CutMode::Everything);
        EXPECT_EQ(is_unprotected(log.operations, log.next(), seen, seen, {"a.mp4", LostFile::Part::Content}),
                  unprotected);
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, renamed, log.next()), unprotected);
    }

    // What the program wrote again of what the refusal lost, with a flush that the disk took after it, is
    // protected from that flush on; a part written again leaves the rest lost.
    for (const auto& [written_again, unprotected] : {std::pair{"ab", false}, std::pair{"a", true}}) {
        SCOPED_TRACE(written_again);
        HandMadeLog log;
        log.barrier().file(root_node, "a.recording.mp4", video).write(video, 0, "ab");
        log.add({.kind = OperationKind::Flush, .node = video, .other = EIO});
        log.write(video, 0, written_again);
        const std::size_t answered = log.next();
        log.flush(video);
        const std::size_t renamed = log.next();
        log.rename(video, root_node, "a.recording.mp4", root_node, "a.mp4").flush_folder(root_node);
        const CutState seen = CutState::build(log.operations, log.next(), CutMode::Everything);
        EXPECT_EQ(is_unprotected(log.operations, log.next(), seen, seen, {"a.mp4", LostFile::Part::Content}),
                  unprotected);
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, renamed, log.next()), unprotected);
        EXPECT_TRUE(has_unflushed_refused_content(log.operations, answered, video)) << "before that flush";
    }
}

// A name that the disk held at the folder's last flush that it took is not lost to a refused flush after a
// rename that put another file in its place: a cut that takes the rename back brings the older file back. It
// is lost where a removal since then may be kept without what came after it, or where the disk never held
// it. The cut states themselves are the measure: a name is unprotected exactly where one of them lacks it.
TEST(RefusedFlushes, LoseNoNameThatTheDiskHeldWhereAnotherFileTookItsPlace) {
    constexpr std::uint64_t older = 2;
    constexpr std::uint64_t newer = 3;
    struct Case {
        const char* name;
        bool held;
        bool removed_first;
        bool removal_flushed;
        bool lost;
    };
    for (const auto& [name, held, removed_first, removal_flushed, lost] : {
             Case{"replaced by a rename", true, false, false, false},
             Case{"removed, then put back by a rename", true, true, false, true},
             Case{"removed for good, then put back by a rename", true, true, true, true},
             Case{"never held", false, false, false, true},
         }) {
        SCOPED_TRACE(name);
        HandMadeLog log;
        if (held)
            log.file(root_node, "a.json", older).write(older, 0, "0");
        log.barrier();
        if (removed_first)
            log.unlink(older, root_node, "a.json");
        if (removal_flushed)
            log.flush_folder(root_node);
        log.file(root_node, "a.json.tmp", newer).write(newer, 0, "1").flush(newer);
        log.rename(newer, root_node, "a.json.tmp", root_node, "a.json");
        log.add({.kind = OperationKind::FlushFolder, .folder = root_node, .other = EIO});
        const CutState seen = CutState::build(log.operations, log.next(), CutMode::Everything);
        bool missing = !CutState::build(log.operations, log.next(), CutMode::Strict).find("a.json");
        for (std::uint64_t seed = 0; seed < 64; ++seed)
            missing = missing ||
                      !CutState::build(log.operations, log.next(), CutMode::Reordered, seed).find("a.json");
        EXPECT_EQ(missing, lost) << "the cut states";
        EXPECT_EQ(is_unprotected(log.operations, log.next(), seen, seen, {"a.json", LostFile::Part::Name}),
                  lost);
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
        EXPECT_EQ(is_lost_to_refused_flush(log.operations, renamed, log.next()), lost);
        EXPECT_EQ(unprotected_folders(log.operations, log.next()), folders);
        const CutState seen = CutState::build(log.operations, log.next(), CutMode::Everything);
        EXPECT_EQ(is_unprotected(log.operations, log.next(), seen, seen,
                                 {"community/accounts/prefs.json", LostFile::Part::Name}),
                  lost);
        EXPECT_FALSE(is_unprotected(log.operations, log.next(), seen, seen,
                                    {"community/accounts/prefs.json", LostFile::Part::Content}))
            << "the file's own flush was taken";
    }
}

/// The folders and files of the hand-made roads below.
constexpr std::uint64_t save = 20;
constexpr std::uint64_t trash_files = 21;
constexpr std::uint64_t trash_info = 22;
constexpr std::uint64_t matches = 23;
constexpr std::uint64_t video = 30;
constexpr std::uint64_t record = 31;
constexpr std::uint64_t live = 32;
constexpr std::uint64_t note = 33;
constexpr std::uint64_t match_record = 34;
constexpr std::uint64_t resaved_live = 35;

HandMadeLog& flush_folder_answering(HandMadeLog& log, std::uint64_t folder, int answer) {
    return log.add(
        {.kind = OperationKind::FlushFolder, .folder = folder, .other = static_cast<std::uint64_t>(answer)});
}
HandMadeLog& flush_answering(HandMadeLog& log, std::uint64_t node, int answer) {
    return log.add({.kind = OperationKind::Flush, .node = node, .other = static_cast<std::uint64_t>(answer)});
}

/// A save folder with a finished recording S in it, a trash, and a match list that holds S's match record
/// under the recording's own record's name, all on the disk before the barrier.
HandMadeLog earlier_life() {
    HandMadeLog log;
    log.folder(root_node, "save", save)
        .folder(root_node, "files", trash_files)
        .folder(root_node, "info", trash_info);
    log.folder(root_node, "matches", matches)
        .file(matches, "S.json", match_record)
        .write(match_record, 0, "{}");
    log.file(save, "S.mp4", video)
        .write(video, 0, "video")
        .file(save, "S.json", record)
        .write(record, 0, "{}");
    return log.barrier();
}

/// S's video moved to the trash with its note, the note's flush and the folders' flushes answering as given,
/// the trash's folder first unless `old_folder_first`.
HandMadeLog trashed(int note_flush, int files_flush, int save_flush) {
    HandMadeLog log = earlier_life();
    log.file(trash_info, "S.mp4.trashinfo", note).write(note, 0, "[Trash Info]\n");
    flush_answering(log, note, note_flush).flush_folder(trash_info);
    log.rename(video, save, "S.mp4", trash_files, "S.mp4");
    flush_folder_answering(log, trash_files, files_flush);
    return flush_folder_answering(log, save, save_flush);
}

/// S recorded again from its growing video and live record: the video's flush before its final name, and
/// the flush of its new name, answer as given (-1 for a flush never asked); the record follows, and the
/// live record's removal, whose folder flush answers as given.
HandMadeLog finished(int video_flush, int video_name_flush, int removal_flush) {
    HandMadeLog log;
    log.folder(root_node, "save", save).barrier();
    log.file(save, "S.recording.json", live).write(live, 0, "{}").flush(live).flush_folder(save);
    log.file(save, "S.recording.mp4", video).write(video, 0, "video");
    flush_answering(log, video, video_flush).rename(video, save, "S.recording.mp4", save, "S.mp4");
    if (video_name_flush >= 0)
        flush_folder_answering(log, save, video_name_flush);
    log.file(save, "S.json.tmp", record).write(record, 0, "{}").flush(record);
    log.rename(record, save, "S.json.tmp", save, "S.json");
    if (removal_flush >= 0)
        log.flush_folder(save).unlink(live, save, "S.recording.json");
    if (removal_flush >= 0)
        flush_folder_answering(log, save, removal_flush);
    return log;
}

// A refused flush excuses a broken invariant only when it left the file whose loss would explain it
// unprotected, found by its path in its folder: never by a name that the message happens to hold, nor by
// the content flush of a file whose name is what is missing, nor once a flush that the disk took followed
// the file's last change. A move lost under both names explains itself by nothing.
TEST(RefusedFlushes, ExcuseOnlyWhatLeftTheLostFileItselfUnprotected) {
    using Part = LostFile::Part;
    struct Case {
        const char* name;
        HandMadeLog log;
        FlushFaults faults;
        Broken broken;
        bool excused;
        /// What the cut left, where it differs from what the programs saw.
        CutMode left = CutMode::Everything;
    };
    const std::string names = " (S.mp4, S.json, S.mp4.trashinfo, S.json.trashinfo)";
    // A live record removed after its content's flush answered as given, and no flush of the removal yet.
    const auto removed_live = [](int content_flush) {
        HandMadeLog log;
        log.folder(root_node, "save", save)
            .barrier()
            .file(save, "S.recording.json", live)
            .write(live, 0, "{}");
        flush_answering(log, live, content_flush).flush_folder(save);
        return log.unlink(live, save, "S.recording.json");
    };
    const Broken unreadable_live{
        "unreadable after the start: save/S.recording.json",
        {{"save/S.recording.json", Part::Name}, {"save/S.recording.json", Part::Content}}};
    // The live record saved twice, the first save's content flush answering as given; the second save's
    // rename is not flushed yet, so that a strict cut keeps the first save's file under the name.
    const auto saved_twice = [](int first_flush) {
        HandMadeLog log;
        log.folder(root_node, "save", save).barrier();
        log.file(save, "S.recording.json.tmp", live).write(live, 0, R"({"v":1})");
        flush_answering(log, live, first_flush)
            .rename(live, save, "S.recording.json.tmp", save, "S.recording.json")
            .flush_folder(save);
        return log.file(save, "S.recording.json.tmp", resaved_live)
            .write(resaved_live, 0, R"({"v":2})")
            .flush(resaved_live)
            .rename(resaved_live, save, "S.recording.json.tmp", save, "S.recording.json");
    };
    // The growing video written three times, with the flushes after the first two writes answering as given.
    const auto growing = [](int first_flush, int second_flush) {
        HandMadeLog log;
        log.folder(root_node, "save", save)
            .barrier()
            .file(save, "S.recording.mp4", video)
            .write(video, 0, "a");
        flush_answering(log, video, first_flush).write(video, 1, "b");
        return flush_answering(log, video, second_flush).write(video, 2, "c");
    };
    const Broken short_video{"the running recording S kept 1.0 of the 3.0 seconds of S.recording.mp4",
                             {{"save/S.recording.mp4", Part::Content}}};
    HandMadeLog match_list = earlier_life();
    match_list.unlink(match_record, matches, "S.json");
    flush_folder_answering(match_list, matches, EIO);
    for (
        const auto& [name, log, faults, broken, excused, left] : {
            Case{"the note's refused flush, for a video lost under both names",
                 trashed(EIO, 0, 0),
                 {Kind::FilesFail},
                 {"the discarded S lost its video during its move to the trash under both names" + names},
                 false},
            Case{
                "the note's refused flush, for a note that does not read",
                trashed(EIO, 0, 0),
                {Kind::FilesFail},
                {"the discarded S lost its video during its move to the trash, which is in the trash without "
                 "its note",
                 {{"info/S.mp4.trashinfo", Part::Content}}},
                true},
            Case{"the trash's refused flush, for a move whose old folder was flushed after it",
                 trashed(0, EIO, 0),
                 {Kind::FoldersFail},
                 {"the discarded S lost its video during its move to the trash under both names" + names},
                 false},
            Case{"the trash's refused flush, for the video's name in the trash",
                 trashed(0, EIO, 0),
                 {Kind::FoldersFail},
                 {"the discarded S has its video nowhere", {{"files/S.mp4", Part::Name}}},
                 true},
            Case{"the match list's refused flush, for the recording's own record and video",
                 match_list,
                 {Kind::FoldersFail},
                 {"the discarded S has its video nowhere and its record nowhere" + names,
                  {{"save/S.mp4", Part::Name}, {"save/S.json", Part::Name}}},
                 false},
            Case{"the match list's refused flush, for the match record",
                 match_list,
                 {Kind::FoldersFail},
                 {"the removed S came back into the match list", {{"matches/S.json", Part::Name}}},
                 true},
            Case{"a refused flush of the save folder after the video's name was taken",
                 finished(0, 0, EIO),
                 {Kind::FoldersFail},
                 {"the finished video S.mp4 plays 90 of its 126 frames", {{"save/S.mp4", Part::Content}}},
                 false},
            Case{"a refused flush of the save folder after the video's name was taken, for its name",
                 finished(0, 0, EIO),
                 {Kind::FoldersFail},
                 {"the video S.mp4 has no record S.json", {{"save/S.mp4", Part::Name}}},
                 false},
            Case{"the same refusal, for the live record whose removal it left unflushed",
                 finished(0, 0, EIO),
                 {Kind::FoldersFail},
                 {"the live record S.recording.json is back", {{"save/S.recording.json", Part::Name}}},
                 true},
            Case{"the video's refused content flush, for its name that nothing flushed",
                 finished(EIO, -1, -1),
                 {Kind::FilesFail},
                 {"the record S.json names the missing video S.mp4", {{"save/S.mp4", Part::Name}}},
                 false},
            Case{"the video's refused content flush, for its content",
                 finished(EIO, -1, -1),
                 {Kind::FilesFail},
                 {"the finished video S.mp4 plays 90 of its 126 frames", {{"save/S.mp4", Part::Content}}},
                 true},
            Case{"the refused flush of the video's name",
                 finished(0, EIO, -1),
                 {Kind::FoldersFail},
                 {"the record S.json names the missing video S.mp4", {{"save/S.mp4", Part::Name}}},
                 true},
            Case{"the refused content flush of a removed file that the cut brings back",
                 removed_live(EIO),
                 {Kind::FilesFail},
                 unreadable_live,
                 true},
            Case{"a removed file that the cut brings back, whose content the disk took",
                 removed_live(0),
                 {Kind::FilesFail},
                 unreadable_live,
                 false},
            Case{"the refused content flush of an older save that the cut keeps under the name",
                 saved_twice(EIO),
                 {Kind::FilesFail},
                 unreadable_live,
                 true,
                 CutMode::Strict},
            Case{"an older save that the cut keeps under the name, whose content the disk took",
                 saved_twice(0),
                 {Kind::FilesFail},
                 unreadable_live,
                 false,
                 CutMode::Strict},
            Case{"a refused flush of the growing video that later writes followed",
                 growing(0, EIO),
                 {Kind::FilesFail},
                 short_video,
                 true},
            Case{"a refused flush of the growing video that a later flush answered over",
                 growing(EIO, 0),
                 {Kind::FilesFail},
                 short_video,
                 true},
            Case{"the growing video whose flushes the disk took, for its tail that nothing flushed",
                 growing(0, 0),
                 {Kind::FilesFail},
                 short_video,
                 false},
            Case{"an unsupported flush of the video's name",
                 finished(0, EINVAL, -1),
                 {Kind::FoldersUnsupported},
                 {"the record S.json names the missing video S.mp4", {{"save/S.mp4", Part::Name}}},
                 false},
        }) {
        SCOPED_TRACE(name);
        const RoadLog road{.log = log.operations, .faults = faults};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const CutState kept = CutState::build(road.log, road.log.size(), left);
        const CheckedCut checked{.road = road, .cut = road.log.size(), .seen = seen, .started_on = kept};
        std::vector<Broken> failures{broken};
        EXPECT_EQ(excuse_refused_flushes(checked, failures), excused ? 1U : 0U);
        EXPECT_EQ(failures.size(), excused ? 0U : 1U);
    }
}

// A cut that takes back a rename whose folder flush the disk refused leaves the older file under the name,
// and what stood on the newer file goes with it: the owner that a start releases for want of the attribution
// that the older file lacks. The name is what was lost, until a flush of its folder succeeds, even behind a
// later rename that nothing flushed yet; a cut that kept the newer file, or a flush that the disk took after
// the refusal, leaves nothing for the refusal to excuse.
TEST(RefusedFlushes, ExcuseWhatStoodOnANewerFileWhereTheCutLeftTheOlderUnderARefusedName) {
    constexpr std::uint64_t user = 10;
    constexpr std::uint64_t owners = 11;
    constexpr std::uint64_t older = 12;
    constexpr std::uint64_t tentative = 13;
    constexpr std::uint64_t committed = 14;
    struct Case {
        const char* name;
        /// Whether the disk held the older file under the name at the barrier.
        bool held;
        int folder_flush;
        /// A flush of the folder that the disk took after the first one, before the second save.
        bool flushed_again;
        /// Whether the second save's rename, which nothing flushed yet, comes before the cut.
        bool saved_again;
        CutMode left;
        bool excused;
    };
    for (const auto& [name, held, folder_flush, flushed_again, saved_again, left, excused] : {
             Case{"refused, cut right after", true, EIO, false, false, CutMode::Strict, true},
             Case{"refused, behind a later rename not yet flushed", true, EIO, false, true, CutMode::Strict,
                  true},
             Case{"refused, where the cut kept the newer file", true, EIO, false, false, CutMode::Everything,
                  false},
             Case{"refused, then taken", true, EIO, true, true, CutMode::Strict, false},
             Case{"taken", true, 0, false, true, CutMode::Strict, false},
             Case{"unsupported", true, EINVAL, false, true, CutMode::Strict, false},
             // A name that the disk never held is lost outright; kept, it lost nothing.
             Case{"refused, a name never held", false, EIO, false, false, CutMode::Strict, true},
             Case{"refused, a name never held that the cut kept", false, EIO, false, false,
                  CutMode::Everything, false},
         }) {
        SCOPED_TRACE(name);
        HandMadeLog log;
        log.file(root_node, "owners.json", owners).write(owners, 0, R"({"S":"u"})");
        log.folder(root_node, "user", user);
        if (held)
            log.file(user, "attributions.json", older).write(older, 0, "{}");
        log.barrier();
        log.file(user, "attributions.json.tmp", tentative).write(tentative, 0, R"({"S":"tentative"})");
        log.flush(tentative).rename(tentative, user, "attributions.json.tmp", user, "attributions.json");
        flush_folder_answering(log, user, folder_flush);
        if (flushed_again)
            log.flush_folder(user);
        if (saved_again) {
            log.file(user, "attributions.json.tmp", committed).write(committed, 0, R"({"S":"committed"})");
            log.flush(committed).rename(committed, user, "attributions.json.tmp", user, "attributions.json");
        }

        const RoadLog road{.log = log.operations, .faults = {Kind::FoldersFail}};
        const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const CutState kept = CutState::build(road.log, road.log.size(), left);
        const ScratchFolder scratch;
        must(kept.write_to(scratch / "state"));
        const CheckedCut checked{.road = road,
                                 .cut = road.log.size(),
                                 .seen = seen,
                                 .started_on = kept,
                                 .state = scratch / "state"};
        if (held && excused) {
            const CutState::Entry* left_there = kept.find("user/attributions.json");
            ASSERT_NE(left_there, nullptr);
            EXPECT_EQ(left_there->node, older) << "the cut states";
        }
        Broken released{"owners.json lost the entry of S, which stands on user/attributions.json",
                        lost_at(checked, std::string("owners.json"))};
        std::ranges::move(lost_at(checked, std::string("user/attributions.json")),
                          std::back_inserter(released.lost));
        std::vector<Broken> failures{released};
        EXPECT_EQ(excuse_refused_flushes(checked, failures), excused ? 1U : 0U);
        EXPECT_EQ(failures.size(), excused ? 0U : 1U);
    }
}

// A save that had returned promises nothing while a refused flush left it unprotected: the checks that stand
// on it are skipped, and counted, so that a road shows how much its refusals left unchecked.
TEST(RefusedFlushes, CountTheChecksThatTheySkip) {
    struct Case {
        int first_folder_flush;
        std::size_t cut;
        bool returned;
        std::size_t skipped;
    };
    const HandMadeLog plain = two_saves(0, 0);
    const std::size_t first_rename = 9;
    const std::size_t second_rename = plain.next() - 2;
    for (const auto& [first_folder_flush, cut, returned, skipped] : {
             Case{0, second_rename, true, 0},
             Case{EIO, second_rename, false, 1},
             // Not yet returned: nothing was skipped for the refusal.
             Case{EIO, first_rename + 2, false, 0},
             Case{EINVAL, second_rename, true, 0},
         }) {
        SCOPED_TRACE(testing::Message() << first_folder_flush << " " << cut);
        const RoadLog road{.log = two_saves(first_folder_flush, 0).operations, .faults = {Kind::FoldersFail}};
        const CutState seen = CutState::build(road.log, cut, CutMode::Everything);
        const CheckedCut checked{.road = road, .cut = cut, .seen = seen, .started_on = seen};
        EXPECT_EQ(save_returned(checked, first_rename), returned);
        EXPECT_EQ(checked.skipped_saves, skipped);
    }
}

// After one refused flush the program may still lose what the refusal left, but only until it asks for the
// same flush again, which the disk takes (a folder's, or a file's content through a new save under its name:
// a flush of the refused file itself asks nothing again), or, where it never asks again, until the thread
// that asked goes on to other work. Past that, whatever a cut state still excuses or skips fails the run.
TEST(RefusedFlushes, ExcuseOnlyUntilTheProgramAsksAgain) {
    constexpr std::uint32_t saver = 1;
    constexpr std::uint32_t other_thread = 2;
    // The record written, its flush refused, and what the thread that asked does next; then a write of its
    // own that shows it went on, and the flush asked again by `asker` unless nobody asks.
    const auto refused = [](Kind kind, std::optional<std::uint32_t> asker) {
        HandMadeLog log;
        log.folder(root_node, "save", save).barrier();
        log.add({.kind = OperationKind::CreateFile,
                 .thread = saver,
                 .node = record,
                 .folder = save,
                 .name = "S.json"});
        log.add({.kind = OperationKind::Write, .thread = saver, .node = record, .data = "{}"});
        if (kind == Kind::FilesFail)
            log.add({.kind = OperationKind::Flush, .thread = saver, .node = record, .other = EIO});
        else
            log.add({.kind = OperationKind::FlushFolder, .thread = saver, .folder = save, .other = EIO});
        // Still flushing: another file's flush, and the folder's or the file's that was not refused.
        log.add({.kind = OperationKind::Flush, .thread = saver, .node = video});
        log.add({.kind = OperationKind::CreateFile,
                 .thread = saver,
                 .node = live,
                 .folder = save,
                 .name = "S.recording.json"});
        if (asker) {
            if (kind == Kind::FilesFail)
                log.add({.kind = OperationKind::Flush, .thread = *asker, .node = record});
            else
                log.add({.kind = OperationKind::FlushFolder, .thread = *asker, .folder = save});
        }
        return log.add({.kind = OperationKind::Write, .thread = saver, .node = live, .data = "{}"});
    };
    // The refusal is the fifth operation: cuts 4 and below come before it, 5 is right after it, 6 after the
    // thread's next flush, 7 after its next other work, and 8 after the ask.
    struct Case {
        const char* name;
        FlushFaults faults;
        std::optional<std::uint32_t> asker;
        std::set<std::size_t> excusable;
    };
    for (const auto& [name, faults, asker, excusable] : {
             Case{"a file's flush asked again of the same file, which asks nothing",
                  {Kind::FilesFail, 1},
                  saver,
                  {5, 6}},
             Case{"a file's flush asked again of the same file by another thread",
                  {Kind::FilesFail, 1},
                  other_thread,
                  {5, 6}},
             Case{"a file's flush never asked again", {Kind::FilesFail, 1}, std::nullopt, {5, 6}},
             Case{"a folder's flush asked again", {Kind::FoldersFail, 1}, saver, {5, 6, 7}},
             Case{"a folder's flush never asked again", {Kind::FoldersFail, 1}, std::nullopt, {5, 6}},
             Case{"every flush of files refused", {Kind::FilesFail}, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8}},
         }) {
        SCOPED_TRACE(name);
        const RoadLog road{.log = refused(faults.kind, asker).operations, .first_cut = 1, .faults = faults};
        std::set<std::size_t> allowed;
        for (std::size_t cut = 1; cut <= road.log.size(); ++cut)
            if (may_excuse(road, cut))
                allowed.insert(cut);
        EXPECT_EQ(allowed, excusable);
    }

    // A content is asked for again by a new save under the same name, as a record is saved anew: a new
    // temporary file, flushed before it takes the name, rather than the flush of the refused file itself.
    {
        SCOPED_TRACE("a file's content asked again by a new save");
        constexpr std::uint64_t again = resaved_live;
        HandMadeLog log;
        log.folder(root_node, "save", save).barrier();
        log.add({.kind = OperationKind::CreateFile,
                 .thread = saver,
                 .node = record,
                 .folder = save,
                 .name = "S.json.tmp"});
        log.add({.kind = OperationKind::Write, .thread = saver, .node = record, .data = "{}"});
        log.add({.kind = OperationKind::Flush, .thread = saver, .node = record, .other = EIO});
        log.add({.kind = OperationKind::Rename,
                 .thread = saver,
                 .node = record,
                 .folder = save,
                 .name = "S.json.tmp",
                 .to_folder = save,
                 .to_name = "S.json"});
        log.add({.kind = OperationKind::CreateFile,
                 .thread = saver,
                 .node = again,
                 .folder = save,
                 .name = "S.json.tmp"});
        log.add({.kind = OperationKind::Write, .thread = saver, .node = again, .data = "{}"});
        log.add({.kind = OperationKind::Flush, .thread = saver, .node = again});
        log.add({.kind = OperationKind::Rename,
                 .thread = saver,
                 .node = again,
                 .folder = save,
                 .name = "S.json.tmp",
                 .to_folder = save,
                 .to_name = "S.json"});
        log.add({.kind = OperationKind::FlushFolder, .thread = saver, .folder = save});
        const RoadLog road{.log = log.operations, .first_cut = 1, .faults = {Kind::FilesFail, 1}};
        std::set<std::size_t> allowed;
        for (std::size_t cut = 1; cut <= road.log.size(); ++cut)
            if (may_excuse(road, cut))
                allowed.insert(cut);
        // From right after the refusal until the new save is on the disk, content and name.
        EXPECT_EQ(allowed, (std::set<std::size_t>{5, 6, 7, 8, 9, 10}));
    }

    const auto excusable_cuts = [](const HandMadeLog& log, FlushFaults faults) {
        const RoadLog road{.log = log.operations, .first_cut = 1, .faults = faults};
        std::set<std::size_t> allowed;
        for (std::size_t cut = 1; cut <= road.log.size(); ++cut)
            if (may_excuse(road, cut))
                allowed.insert(cut);
        return allowed;
    };

    // A save that returned, whose folder flush the disk refused, and whose thread then sits idle: the reply
    // that the road saw is all that the program says of it, and nothing asks again.
    for (const auto& [mark, excusable] :
         {std::pair{std::string("the save answered"), std::set<std::size_t>{7}},
          std::pair{std::string(app_ended_mark), std::set<std::size_t>{7, 8, 9, 10}}}) {
        SCOPED_TRACE("a save's folder flush refused before the mark " + mark + ", and its thread idle");
        HandMadeLog log;
        log.folder(root_node, "save", save).barrier();
        log.add({.kind = OperationKind::CreateFile,
                 .thread = saver,
                 .node = record,
                 .folder = save,
                 .name = "S.json.tmp"});
        log.add({.kind = OperationKind::Write, .thread = saver, .node = record, .data = "{}"});
        log.add({.kind = OperationKind::Flush, .thread = saver, .node = record});
        log.add({.kind = OperationKind::Rename,
                 .thread = saver,
                 .node = record,
                 .folder = save,
                 .name = "S.json.tmp",
                 .to_folder = save,
                 .to_name = "S.json"});
        log.add({.kind = OperationKind::FlushFolder, .thread = saver, .folder = save, .other = EIO});
        log.add({.kind = OperationKind::Mark, .data = mark});
        log.add({.kind = OperationKind::CreateFile,
                 .thread = other_thread,
                 .node = video,
                 .folder = root_node,
                 .name = "other.log"});
        log.add({.kind = OperationKind::Write, .thread = other_thread, .node = video, .data = "x"});
        // From right after the refusal up to the reply; the application's end is no reply.
        EXPECT_EQ(excusable_cuts(log, {Kind::FoldersFail, 1}), excusable);
    }

    // A journal's name in a folder whose flush the disk refused, then a change in that folder before the
    // flush is asked again: a removal or a rename there relies on the refused names, and a cut may keep it
    // without them.
    struct Change {
        const char* name;
        Operation operation;
        std::set<std::size_t> excusable;
    };
    constexpr std::uint32_t cleaner = saver;
    for (const auto& [name, operation, excusable] : {
             Change{"a removal in the folder",
                    {.kind = OperationKind::Unlink,
                    .thread = cleaner,
                    .node = video,
                    .folder = save,
                    .name = "S.mp4"},
                    {6}},
             Change{"a rename in the folder",
                    {.kind = OperationKind::Rename,
                    .thread = other_thread,
                    .node = video,
                    .folder = save,
                    .name = "S.mp4",
                    .to_folder = root_node,
                    .to_name = "S.mp4"},
                    {6}},
             Change{"a removal elsewhere",
                    {.kind = OperationKind::Unlink,
                    .thread = other_thread,
                    .node = live,
                    .folder = root_node,
                    .name = "L"},
                    {6, 7}},
             Change{"a new file in the folder",
                    {.kind = OperationKind::CreateFile,
                    .thread = other_thread,
                    .node = live,
                    .folder = save,
                    .name = "L"},
                    {6, 7}},
         }) {
        SCOPED_TRACE(name);
        HandMadeLog log;
        log.folder(root_node, "save", save).file(save, "S.json", record).file(save, "S.mp4", video).barrier();
        log.add({.kind = OperationKind::Rename,
                 .thread = cleaner,
                 .node = record,
                 .folder = save,
                 .name = "S.json",
                 .to_folder = save,
                 .to_name = "S.pruning.json"});
        log.add({.kind = OperationKind::FlushFolder, .thread = cleaner, .folder = save, .other = EIO});
        log.add(operation);
        log.add({.kind = OperationKind::FlushFolder, .thread = cleaner, .folder = save});
        log.add({.kind = OperationKind::Unlink,
                 .thread = cleaner,
                 .node = record,
                 .folder = save,
                 .name = "S.pruning.json"});
        EXPECT_EQ(excusable_cuts(log, {Kind::FoldersFail, 1}), excusable);
    }

    // A flushing thread's refused flush of the growing video, which it answers by writing the range again
    // and flushing it: the window closes with the next flush of the file that the disk takes, which keeps
    // what was written again, and nothing that the thread did not write again.
    constexpr std::uint32_t muxer = other_thread;
    constexpr std::uint32_t flusher = saver;
    for (const auto& [writes_again, excusable] :
         {std::pair{true, std::set<std::size_t>{5, 6}}, std::pair{false, std::set<std::size_t>{5}}}) {
        SCOPED_TRACE(writes_again ? "written again" : "flushed again alone");
        HandMadeLog log;
        log.folder(root_node, "save", save).barrier();
        log.add({.kind = OperationKind::CreateFile,
                 .thread = muxer,
                 .node = video,
                 .folder = save,
                 .name = "S.recording.mp4"});
        log.add({.kind = OperationKind::Write, .thread = muxer, .node = video, .data = "moof"});
        log.add({.kind = OperationKind::Flush, .thread = flusher, .node = video, .other = EIO});
        if (writes_again)
            log.add({.kind = OperationKind::Write, .thread = flusher, .node = video, .data = "moof"});
        log.add({.kind = OperationKind::Flush, .thread = flusher, .node = video});
        log.add({.kind = OperationKind::Write, .thread = muxer, .node = video, .offset = 4, .data = "mdat"});
        log.add({.kind = OperationKind::Flush, .thread = flusher, .node = video});
        EXPECT_EQ(excusable_cuts(log, {Kind::FilesFail, 1}), excusable);
    }

    const RoadLog one{.log = refused(Kind::FilesFail, saver).operations, .faults = {Kind::FilesFail, 1}};
    const RoadLog every{.log = one.log, .faults = {Kind::FilesFail}};
    struct Tally {
        const char* name;
        const RoadLog& road;
        RefusalTally tally;
        bool fails;
        std::string_view line;
    };
    for (const auto& [name, road, tally, fails, line] : {
             Tally{"within the window",
                   one,
                   {3, 1, 0, 0},
                   false,
                   "at the run's end 0 checks excused and 0 skipped"},
             Tally{"excused past it",
                   one,
                   {3, 1, 2, 0},
                   true,
                   "at the run's end 2 checks excused and 0 skipped"},
             Tally{"skipped past it",
                   one,
                   {0, 0, 0, 1},
                   true,
                   "at the run's end 0 checks excused and 1 skipped"},
             Tally{"every flush refused", every, {5, 2, 0, 0}, false, "5 broken invariants excused"},
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tally_fails(road, tally), fails);
        EXPECT_THAT(tally_lines(road, tally), testing::Contains(testing::HasSubstr(std::string(line))));
    }
}

// After one refused flush the sample cuts where what it left shows: right after it, after the next three
// dangerous operations of the thread that asked for it (the rename that it published, the record written
// after it), and at the end; and it refuses the flush that a road chose, not the last one.
TEST(RefusedFlushes, AreFollowedInTheSample) {
    HandMadeLog log = finished(0, 0, 0);
    log.operations.insert(log.operations.begin() + 6,
                          Operation{.kind = OperationKind::Flush, .thread = 2, .node = 99});
    const RoadLog clean{.log = log.operations, .first_cut = 1};
    const auto video_flush = [](const std::vector<Operation>& operations) -> std::optional<std::size_t> {
        for (std::size_t index = operations.size(); index-- > 0;)
            if (operations[index].kind == OperationKind::Flush && operations[index].node == video)
                return index;
        return std::nullopt;
    };
    const std::vector<FlushFaults> modes = fault_modes(clean, false, {{Kind::FilesFail, video_flush}});
    const std::uint64_t chosen = flush_number(clean.log, *video_flush(clean.log), Kind::FilesFail);
    EXPECT_EQ(chosen, 3U) << "after the live record's flush and the other thread's";
    EXPECT_THAT(modes, testing::Contains(FlushFaults{Kind::FilesFail, chosen}));
    EXPECT_THAT(modes, testing::Contains(FlushFaults{Kind::FoldersFail, 4}))
        << "the last flush of folders, where the road chose none";

    RoadLog faulted = clean;
    faulted.faults = {Kind::FilesFail, chosen};
    faulted.log[*video_flush(faulted.log)].other = EIO;
    const auto is_dangerous = [](const Operation& operation) {
        return operation.kind == OperationKind::Rename || operation.kind == OperationKind::Flush;
    };
    const std::size_t refused = *video_flush(faulted.log);
    std::vector<std::size_t> expected{refused + 1};
    // The video's rename, the record's flush and the record's rename; not the other thread's flush.
    for (std::size_t index = refused + 1; index < faulted.log.size() && expected.size() < 4; ++index)
        if (is_dangerous(faulted.log[index]) && faulted.log[index].thread == 0)
            expected.push_back(index + 1);
    ASSERT_EQ(faulted.log[expected.back() - 1].to_name, "S.json");
    expected.push_back(faulted.log.size());
    EXPECT_EQ(faulted_plan(faulted, is_dangerous, {}).cuts, expected);
}

// A mode that names a flush that the run never made has played a working disk: it fails, and says so, rather
// than passing for a refusal that it never showed.
TEST(RefusedFlushes, NamedBeyondTheRunsFlushesFailTheRun) {
    const RoadLog played{.log = finished(0, 0, 0).operations, .first_cut = 1};
    for (const auto& [faults, told] : {
             std::pair{FlushFaults{Kind::FilesFail, 3}, ""},
             std::pair{FlushFaults{Kind::FilesFail, 3, true}, ""},
             std::pair{FlushFaults{Kind::FilesFail}, ""},
             std::pair{FlushFaults{Kind::FoldersUnsupported, 4}, ""},
             std::pair{FlushFaults{Kind::FilesFail, 4},
                       "files-eio@4 names the 4th flush of a file, and the run made 3 of them"},
             std::pair{FlushFaults{Kind::FilesFail, 40, true},
                       "files-eio@40+ names the 40th flush of a file, and the run made 3 of them"},
             std::pair{FlushFaults{Kind::FoldersFail, 5},
                       "folders-eio@5 names the 5th flush of a folder, and the run made 4 of them"},
         }) {
        SCOPED_TRACE(to_text(faults));
        RoadLog road = played;
        road.faults = faults;
        EXPECT_EQ(unreached_refusal(road).value_or(""), told);
    }
}

// A disk that refuses every flush of a kind from the first after the barrier on is the one that refuses
// them all: the roads expect of it what they expect of that one.
TEST(RefusedFlushes, FromTheFirstOnAreEveryFlush) {
    for (const auto& [faults, every_file, every] : {
             std::tuple{FlushFaults{Kind::FilesFail}, true, true},
             std::tuple{FlushFaults{Kind::FilesFail, 1, true}, true, true},
             std::tuple{FlushFaults{Kind::FilesFail, 1}, false, false},
             std::tuple{FlushFaults{Kind::FilesFail, 2, true}, false, false},
             std::tuple{FlushFaults{Kind::FoldersFail, 1, true}, false, true},
         }) {
        SCOPED_TRACE(to_text(faults));
        EXPECT_EQ(refuses_every_file_flush(faults), every_file);
        EXPECT_EQ(refuses_every_flush(faults), every);
    }
}

// A run's timing can make one flush fewer than the working disk's run: a mode that the working disk's run
// chose is played again before it fails, and one that QUORVINE_CRASH_FAULTS named fails at once.
TEST(RefusedFlushes, NeverReachedArePlayedAgainUnlessNamedAndThenFailTheMode) {
    const RoadLog clean{.log = finished(0, 0, 0).operations, .first_cut = 1};
    std::map<std::string, int> plays;
    const auto play = [&](const FlushFaults& faults) {
        ++plays[to_text(faults)];
        RoadLog road = clean;
        road.faults = faults;
        // The last flush of a file, the closing record's, never comes.
        for (std::size_t index = road.log.size(); faults.kind == Kind::FilesFail && index-- > 0;)
            if (road.log[index].kind == OperationKind::Flush) {
                road.log.erase(road.log.begin() + static_cast<std::ptrdiff_t>(index));
                break;
            }
        expect_reached_refusal(road);
        return road;
    };
    const std::string told = "the refusal never came: files-eio@3 names the 3rd flush of a file, and the run "
                             "made 2 of them";
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        plays.clear();
        const ScopedEnvironment variables{{{"QUORVINE_CRASH_FAULTS", "files-eio@3,files-eio@2"}}};
        if (!named)
            ::unsetenv("QUORVINE_CRASH_FAULTS");
        EXPECT_NONFATAL_FAILURE(expect_road_holds_under_faults("hand-made", play), told);
        EXPECT_EQ(plays["files-eio@3"], named ? 1 : 3);
        EXPECT_EQ(plays["files-eio@2"], named ? 1 : 0);
    }
}

// On a disk that refuses every file's flush no JSON file holds what a save wrote: neither one of the earlier
// life that a save replaced, nor one that a save made after the barrier from content the disk refused.
TEST(RefusedFlushes, KeepEveryJsonFileFromTheSavesThatTheyRefused) {
    constexpr std::uint64_t older = 2;
    constexpr std::uint64_t temporary = 3;
    constexpr std::uint64_t in_place = 4;
    const auto refused_save = [](HandMadeLog& log, std::string name, std::string bytes) -> HandMadeLog& {
        log.file(root_node, name + ".tmp", temporary).write(temporary, 0, std::move(bytes));
        return flush_answering(log, temporary, EIO);
    };
    const auto config_before_barrier = [] {
        HandMadeLog log;
        return log.file(root_node, "config.json", older).write(older, 0, "{}").barrier();
    };
    struct Case {
        const char* name;
        HandMadeLog log;
        std::size_t failures;
    };
    HandMadeLog replaced = config_before_barrier();
    refused_save(replaced, "config.json", "[1]")
        .rename(temporary, root_node, "config.json.tmp", root_node, "config.json");
    HandMadeLog made = config_before_barrier();
    refused_save(made, "owners.json", "[2]")
        .rename(temporary, root_node, "owners.json.tmp", root_node, "owners.json");
    HandMadeLog taken_back = config_before_barrier();
    refused_save(taken_back, "owners.json", "[2]").unlink(temporary, root_node, "owners.json.tmp");
    // A file that nobody asked to flush promises nothing, and is the cut states' to judge.
    HandMadeLog unflushed = config_before_barrier();
    unflushed.file(root_node, "cache.json", in_place).write(in_place, 0, "[3]");
    for (const auto& [name, log, failures] :
         {Case{"an older file replaced", replaced, 1}, Case{"a file made from refused content", made, 1},
          Case{"a refused save that kept out of place", taken_back, 0},
          Case{"a file never flushed", unflushed, 0}}) {
        SCOPED_TRACE(name);
        const RoadLog road{.log = log.operations, .first_cut = 2, .faults = {Kind::FilesFail}};
        ASSERT_EQ(road.log[road.first_cut].kind, OperationKind::Barrier);
        EXPECT_EQ(refused_json_saves(road).size(), failures)
            << testing::PrintToString(refused_json_saves(road));
    }
}

// On a disk that refuses every file's flush from the N-th on, the saves that came before it were taken and
// stand; a file that holds content whose every flush came later is a save that the disk refused.
TEST(RefusedFlushes, FromTheNthOnKeepNoJsonFileFromTheLaterSaves) {
    constexpr std::uint64_t older = 2;
    constexpr std::uint64_t taken = 3;
    constexpr std::uint64_t refused = 4;
    const auto save = [](HandMadeLog& log, std::uint64_t node, const std::string& name, int answer) {
        log.file(root_node, name + ".tmp", node).write(node, 0, "[" + std::to_string(node) + "]");
        flush_answering(log, node, answer).rename(node, root_node, name + ".tmp", root_node, name);
    };
    struct Case {
        const char* name;
        HandMadeLog log;
        std::size_t failures;
    };
    const auto config_taken = [&] {
        HandMadeLog log;
        log.file(root_node, "config.json", older).write(older, 0, "{}").barrier();
        save(log, taken, "config.json", 0);
        return log;
    };
    HandMadeLog only_taken = config_taken();
    HandMadeLog replaced_again = config_taken();
    save(replaced_again, refused, "config.json", EIO);
    HandMadeLog made = config_taken();
    save(made, refused, "owners.json", EIO);
    for (const auto& [name, log, failures] :
         {Case{"a save taken before the refusals", only_taken, 0},
          Case{"a taken save replaced by a refused one", replaced_again, 1},
          Case{"a file made from refused content", made, 1}}) {
        SCOPED_TRACE(name);
        const RoadLog road{.log = log.operations, .first_cut = 2, .faults = {Kind::FilesFail, 2, true}};
        ASSERT_EQ(road.log[road.first_cut].kind, OperationKind::Barrier);
        EXPECT_EQ(refused_json_saves(road).size(), failures)
            << testing::PrintToString(refused_json_saves(road));
    }
}

// Under a disk that refuses every later flush of a file the run waits, once the library has measured the
// recordings, for each to be shown with its clips or for the application to tell why the rest waits: the
// library tells of a refused pass on its standard error, and the dashboard of a refused save of the account.
TEST(RefusedFlushes, FromTheNthOnLetTheRunWaitForVerifiedOrPutOffRecordings) {
    const std::string refused(platform::content_refused);
    const std::string measured = R"({"recording": {"storage": {"used_bytes": 10}}})";
    const std::string told =
        R"({"recording": {"storage": {"used_bytes": 10}}, "account": {"problem": ")" + refused + R"("}})";
    const std::string clipped = R"({"id": "a", "clips": [{"available": true}]})";
    const std::string unclipped = R"({"id": "b", "clips": []})";
    const std::string both = "[" + clipped + "," + clipped + "]";
    const std::string one = "[" + clipped + "," + unclipped + "]";
    const std::string flush_warning =
        "/x/library をディスクへ書き出せません。停電の直後には変更が戻ることがあります: "
        "Input/output error (os error 5)\n";
    struct Case {
        std::string desktop;
        std::string matches;
        std::string errors;
        bool settled;
    };
    for (const auto& [desktop, matches, errors, settled] : {
             Case{measured, both, "", true},
             Case{measured, one, "", false},
             Case{measured, one, flush_warning, false},
             Case{measured, one, "録画を確かめられない: 応答がありません\n", false},
             Case{measured, one, flush_warning + "録画を確かめられない: " + refused + "\n", true},
             Case{measured, "[]", "クリップを記録に書けない（b）: " + refused + "\n", true},
             Case{measured, one, "ほかのこと 録画を確かめられない: " + refused + "\n", false},
             Case{told, one, "", true},
             Case{R"({"recording": {}})", one, "録画を確かめられない: " + refused + "\n", false},
             Case{R"({"recording": {}})", both, "", false},
         }) {
        SCOPED_TRACE(desktop + " " + matches + " " + errors);
        EXPECT_EQ(are_verified_or_put_off(must(json::parse(desktop)), must(json::parse(matches)), errors, 2),
                  settled);
    }
    for (const auto& [faults, later] : {
             std::tuple{FlushFaults{Kind::FilesFail}, true},
             std::tuple{FlushFaults{Kind::FilesFail, 16, true}, true},
             std::tuple{FlushFaults{Kind::FilesFail, 16}, false},
             std::tuple{FlushFaults{Kind::FoldersFail, 16, true}, false},
         }) {
        SCOPED_TRACE(to_text(faults));
        EXPECT_EQ(refuses_later_file_flushes(faults), later);
    }
}

// A refused save is told by its own refusal, wherever the dashboard shows it; the status's warning of a disk
// that failed to write tells of the disk, which a save that went on regardless would give too.
TEST(RefusedFlushes, AreToldByTheSavesOwnRefusal) {
    const std::string refused(platform::content_refused);
    const std::string disk = "次のフォルダーのあるディスクは、ディスクへの書き出しでエラーを返しました"
                             "（Input/output error）。\\n/m/save";
    struct Case {
        std::string desktop;
        bool told;
    };
    for (const auto& [desktop, told] : {
             Case{R"({"recording": {"warnings": []}})", false},
             Case{R"({"recording": {"warnings": [")" + disk + R"("]}})", false},
             Case{R"({"recording": {"storage": {"warning": ")" + disk + R"("}}})", false},
             Case{R"({"recording": {"warnings": ["設定を保存できません: )" + refused + R"("]}})", true},
             Case{R"({"recording": {"storage": {"cleanup_problem": ")" + refused + R"("}}})", true},
             Case{R"({"account": {"problem": ")" + refused + R"("}})", true},
         }) {
        SCOPED_TRACE(desktop);
        EXPECT_EQ(tells_of_refused_save(must(json::parse(desktop))), told);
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

// The sample refuses the flush of a record's first save: after that refusal the program saves the record
// again, and the flush of that save must not be taken for the one that the sample chose.
TEST(RefusedFlushes, PickTheFlushOfTheFirstSaveUnderAName) {
    HandMadeLog log;
    log.folder(root_node, "save", save).barrier();
    for (const std::uint64_t node : {record, resaved_live}) {
        log.add({.kind = OperationKind::CreateFile, .node = node, .folder = save, .name = "S.json.tmp"});
        log.add({.kind = OperationKind::Write, .node = node, .data = "{}"});
        log.add({.kind = OperationKind::Flush, .node = node});
        log.add({.kind = OperationKind::Rename,
                 .node = node,
                 .folder = save,
                 .name = "S.json.tmp",
                 .to_folder = save,
                 .to_name = "S.json"});
    }
    const std::optional<std::size_t> picked = flush_before_rename(
        log.operations, [](const Operation& rename) { return rename.to_name == "S.json"; });
    ASSERT_TRUE(picked);
    EXPECT_EQ(log.operations[*picked].node, record);
    EXPECT_EQ(flush_number(log.operations, *picked, Kind::FilesFail), 1);
}

} // namespace
} // namespace quorvine::test
