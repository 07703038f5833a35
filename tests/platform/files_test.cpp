/*
 * Runs the file functions on a real scratch folder and checks both what they return and what then
 * stands on the disk. The first tests use a disk that works; later ones put a FileFaults in scope,
 * which makes a counted operation or flush fail, once or from then on, until the scope ends.
 * Fixtures are written before the fault so that they do not shift its count. The flush tests tell
 * apart an error, a change that was made but is AtRisk, and one that is Durable. What is known of
 * refused folders outlives the call that met the refusal.
 */
#include "base/text.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/flush_log.hpp"
#include "support/testing.hpp"

#include <algorithm>

namespace quorvine::platform {
namespace {

using test::must;
using test::ScratchFolder;
using testing::ElementsAre;

TEST(Files, HandlesJapaneseNamesAndLongPaths) {
    const ScratchFolder scratch;
    // Each part stays below the usual limit of 255 for one name, while the whole passes 300
    // characters, more than the 260 that Windows allows a path by default.
    const std::string name = std::string(150, 'a') + "/" + std::string(150, 'b') + "/録画 🎯.json";
    const Path file = scratch.write(name, "abc");
    must(create_folder(scratch / "x"));

    EXPECT_THAT(scratch.files(), ElementsAre(name));
    EXPECT_EQ(must(canonical_path(scratch / "x/..")), scratch.path());
    EXPECT_EQ(must(link_info(file)).size, 3u);
    // Named by its first part only, the tree must go with the folder and the file nested in it;
    // the listing below would show what stayed.
    must(remove_tree(scratch / std::string(150, 'a')));
    must(remove_empty_folder(scratch / "x"));
    EXPECT_TRUE(must(list_directory(scratch.path())).empty());
    EXPECT_GT(must(free_space(scratch.path())), 0u);
}

TEST(Files, TellsMissingFromExisting) {
    const ScratchFolder scratch;
    const Path file = scratch.write("file", "");
    EXPECT_TRUE(read_file(scratch / "none").error().is_not_found());
    EXPECT_TRUE(link_info(scratch / "none/none").error().is_not_found());
    EXPECT_TRUE(list_directory(scratch / "none").error().is_not_found());
    EXPECT_EQ(File::open(file, OpenMode::CreateNew).error().kind, ErrorKind::AlreadyExists);
    // A plain file stands where a parent folder would be needed, so this must fail rather than
    // replace the file.
    EXPECT_FALSE(create_folders(file / "below"));
    // The explicit length of 5 keeps the zero byte in the suffix. A system call that takes a C
    // string would stop at that byte and remove "file" itself, so the name has to be refused; the
    // next check shows that the file survived.
    EXPECT_FALSE(remove_file(with_suffix(file, {"\0.tmp", 5})));
    EXPECT_TRUE(is_file(file));
}

TEST(Files, AnOpenFileFollowsAppendsAndRenames) {
    const ScratchFolder scratch;
    const File reader = must(File::open(scratch.write("log", "one")));
    must(write_file(scratch / "log", "two", OpenMode::Append));
    must(rename_path(scratch / "log", scratch / "old"));
    // A new file takes the old name, so that a reader that went by name instead of by its open
    // file would see "new".
    scratch.write("log", "new");

    std::string buffer(10, '\0');
    // The file holds "onetwo": from offset 3 there are 3 bytes left for a buffer of 10, and a
    // short read reports the number it got. An offset past the end gives 0, not an error.
    EXPECT_EQ(must(reader.read_at(3, buffer)), 3u);
    EXPECT_EQ(must(reader.read_at(99, buffer)), 0u);
    // Starts at the beginning of the file, whatever was read at an offset before.
    EXPECT_EQ(must(reader.read_all()), "onetwo");
    EXPECT_EQ(must(reader.info()).id, must(file_info(scratch / "old")).id);
    EXPECT_NE(must(reader.info()).id, must(file_info(scratch / "log")).id);
}

TEST(Files, CutsAFileInPlaceOnlyWhereItExists) {
    const ScratchFolder scratch;
    const File reader = must(File::open(scratch.write("video", "whole and torn")));
    File file = must(File::open(scratch / "video", OpenMode::Modify));
    // Keeps the first 5 bytes of "whole and torn". The reader opened earlier sees the cut, and the
    // id stays the same, because the file is shortened and not written anew.
    must(file.resize(5));
    must(file.sync());
    EXPECT_EQ(must(reader.read_all()), "whole");
    EXPECT_EQ(must(reader.info()).id, must(file_info(scratch / "video")).id);
    EXPECT_TRUE(File::open(scratch / "none", OpenMode::Modify).error().is_not_found());
    // The failed open must not have created "none" on its way.
    EXPECT_EQ(scratch.files(), std::vector<std::string>{"video"});
}

// Writing a range again in place, as the recorder does after a refused flush, leaves a writer's own place.
TEST(Files, AWriteAtAnOffsetChangesOnlyItsRangeAndNotWhereTheNextWriteGoes) {
    const ScratchFolder scratch;
    File file = must(File::open(scratch / "video", OpenMode::Replace));
    must(file.write("abcdef"));
    // The bytes become "aXYdef", and the next write still goes to offset 6.
    must(file.write_at(1, "XY"));
    // Two bytes past the end, which leaves a gap at offsets 6 and 7. The write of "gh" that
    // follows fills exactly this gap, giving "aXYdefghZ"; had either write_at moved the place,
    // "gh" would land elsewhere.
    must(file.write_at(8, "Z"));
    must(file.write("gh"));
    EXPECT_EQ(scratch.read("video"), std::string("aXYdefghZ"));
}

TEST(Files, FlushesWhatExistsAndTellsWhatIsMissing) {
    const ScratchFolder scratch;
    must(sync_file(scratch.write("file", "abc")));
    must(sync_folder(scratch.path()));
    EXPECT_TRUE(sync_file(scratch / "none").error().is_not_found());
    EXPECT_TRUE(sync_folder(scratch / "none").error().is_not_found());
    must(rename_durably(scratch / "file", scratch / "renamed"));
    must(remove_durably(scratch / "renamed"));
    EXPECT_TRUE(scratch.files().empty());
}

TEST(Files, KeepsTheModifiedTimeButNotAChangeTimeThatIsSetBack) {
    const ScratchFolder scratch;
    const DateTime time{1'700'000'000, 123'456'700};
    // A file system's clock may lag the system's by a tick.
    const DateTime before = DateTime::from(std::chrono::system_clock::now()) - std::chrono::seconds(1);
    must(set_modified_time(scratch.write("file", ""), time));
    const FileInfo info = must(file_info(scratch / "file"));
    EXPECT_EQ(info.modified, time);
    // The modified time was set far into the past, but the change time must still tell when that
    // was done. It can therefore show a change that the modified time hides.
    EXPECT_GE(info.changed, before);
}

TEST(Files, ALookIntoAFolderGivesWhatALookAtEachEntryGives) {
    const ScratchFolder scratch;
    scratch.write("b.json", "four");
    scratch.write("a/inner", "");
    std::vector<std::string> names;
    for (const DirectoryLook& look : must(look_into_directory(scratch.path()))) {
        names.push_back(look.name);
        const FileInfo each = must(link_info(scratch / look.name));
        EXPECT_EQ(look.info.kind, each.kind);
        EXPECT_EQ(look.info.size, each.size);
        EXPECT_EQ(look.info.changed, each.changed);
        EXPECT_EQ(look.info.id, each.id);
    }
    // Written in the other order, so the names must come sorted. The file inside "a" is not
    // listed: the look goes one level deep.
    EXPECT_THAT(names, ElementsAre("a", "b.json"));
    EXPECT_TRUE(look_into_directory(scratch / "none").error().is_not_found());
}

TEST(Files, ALockHoldsUntilItsFileIsClosed) {
    const ScratchFolder scratch;
    // Opened before the first one takes its lock: opening is not refused by a lock, only try_lock
    // is. Both are in one process, so the lock has to belong to the open file and not to the
    // process.
    File second = must(File::open(scratch / "lock", OpenMode::Append));
    {
        File first = must(File::open(scratch / "lock", OpenMode::Append));
        EXPECT_TRUE(must(first.try_lock()));
        // A lock held elsewhere is an answer of false, not an error, which is why must() lets it
        // through.
        EXPECT_FALSE(must(second.try_lock()));
    }
    EXPECT_TRUE(must(second.try_lock()));
}

TEST(Files, AnAtomicWriteCutAnywhereLeavesTheOldContent) {
    const ScratchFolder scratch;
    const Path file = scratch.write("record", "old");
    std::vector<std::string> left_after_cut;
    bool cut_after_the_rename = false;
    // Each round lets one more operation pass before everything fails: round 1 fails from the
    // first operation, round 2 from the second. The loop ends with the first round that finishes
    // before its fault is reached, so it needs no fixed number of operations.
    for (int operation = 1;; ++operation) {
        bool written = false;
        {
            const FileFaults faults(operation, FileFaults::Mode::ForGood);
            written = write_file_atomically(file, scratch / "record.tmp", "new").has_value();
            if (written && !faults.triggered())
                break;
            // A write that failed without the fault would fail again in each round; this ends the
            // test instead of looping without end.
            ASSERT_TRUE(faults.triggered());
        }
        if (written) {
            // Only the folder's flush comes after the rename, which has taken effect: the caller must not
            // be told that the old content stays.
            cut_after_the_rename = true;
            EXPECT_EQ(scratch.read("record"), "new");
        } else {
            // Read after the fault's scope has closed, since the read would otherwise be open to
            // the same fault.
            left_after_cut.push_back(scratch.read("record"));
        }
    }
    EXPECT_TRUE(cut_after_the_rename);
    // Guards against an empty proof: Each("old") also holds for an empty list, so at least four
    // cuts before the rename must have been seen.
    ASSERT_GT(left_after_cut.size(), 3U);
    EXPECT_THAT(left_after_cut, testing::Each("old"));
    EXPECT_EQ(scratch.read("record"), "new");
    // Earlier rounds may leave record.tmp behind. The last, uncut write has to cope with such a
    // leftover and leave none of its own.
    EXPECT_THAT(scratch.files(), ElementsAre("record"));
}

TEST(Files, AFlushThatFailsNeverUndoesOrDeniesAChangeThatWasMade) {
    using Target = FileFaults::Target;
    // The same calls run on a disk that reports errors and on one that does not support flushes.
    // The changes happen in both; only the durability they report differs.
    for (const auto& [target, durability] : {std::pair{Target::FailedFlushes, Durability::AtRisk},
                                             std::pair{Target::UnsupportedFlushes, Durability::Durable}}) {
        SCOPED_TRACE(target == Target::FailedFlushes ? "failed flushes" : "unsupported flushes");
        const ScratchFolder scratch;
        must(create_folder(scratch / "other"));
        for (const char* name : {"moved", "published.part", "replacing.tmp", "removed"})
            scratch.write(name, name);

        // Every flush fails from the first on, but renames, writes and removals still work.
        const FileFaults faults(1, FileFaults::Mode::ForGood, target);
        EXPECT_EQ(must(rename_durably(scratch / "moved", scratch / "other/moved")), durability);
        EXPECT_EQ(must(publish_file(scratch / "published.part", scratch / "published")), durability);
        EXPECT_EQ(must(replace_durably(scratch / "replacing.tmp", scratch / "replaced")), durability);
        EXPECT_EQ(must(remove_durably(scratch / "removed")), durability);
        // With IsPublished the new content takes the name even though its own flush failed. With
        // KeepsTheOldFile the call would give an error on the failing disk, and must() would not
        // pass.
        must(write_file_atomically(scratch / "written", scratch / "written.tmp", "new", OpenMode::Replace,
                                   RefusedContent::IsPublished));
        // Only a file system that cannot flush at all is taken at its word.
        EXPECT_EQ(sync_folder(scratch.path()).has_value(), target == Target::UnsupportedFlushes);
        EXPECT_EQ(sync_file(scratch / "written").has_value(), target == Target::UnsupportedFlushes);
        EXPECT_EQ(must(File::open(scratch / "written", OpenMode::Append)).sync().has_value(),
                  target == Target::UnsupportedFlushes);
        EXPECT_TRUE(faults.triggered());

        // The sources of the three renames, the removed file and written.tmp must all be gone: a
        // failed flush does not roll a change back.
        EXPECT_THAT(scratch.files(), ElementsAre("other/moved", "published", "replaced", "written"));
        EXPECT_EQ(scratch.read("written"), "new");
    }
}

// A disk that reported a write error may have dropped the new content already; one that cannot flush at
// all has refused nothing, and a failed flush of the folder comes after the rename, which has happened.
TEST(Files, ContentThatTheDiskRefusedNeverReplacesTheOldFile) {
    using Target = FileFaults::Target;
    struct Case {
        const char* name;
        Target target;
        /// Counted from 1: the content's flush, then the folder's.
        int failing_flush;
        // Matters only when the content's flush reports an error; it decides between an error with
        // the old file kept and the new content under the name.
        RefusedContent refused;
        bool replaced;
    };
    for (const Case& c : {
             Case{"the content's flush fails", Target::FailedFlushes, 1, RefusedContent::KeepsTheOldFile,
                  false},
             Case{"the folder's flush fails", Target::FailedFlushes, 2, RefusedContent::KeepsTheOldFile,
                  true},
             Case{"no flush is supported", Target::UnsupportedFlushes, 1, RefusedContent::KeepsTheOldFile,
                  true},
             Case{"the content is published", Target::FailedFlushes, 1, RefusedContent::IsPublished, true},
         }) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        scratch.write("config.json", "old");
        Result<void> written;
        {
            // The mode is Once, so a failing_flush of 2 lets the content's flush pass and hits the
            // folder's. The inner scope ends the fault before the file is read back.
            const FileFaults faults(c.failing_flush, FileFaults::Mode::Once, c.target);
            written = write_file_atomically(scratch / "config.json", scratch / "config.json.tmp", "new",
                                            OpenMode::Replace, c.refused);
            EXPECT_TRUE(faults.triggered());
        }
        EXPECT_EQ(written.has_value(), c.replaced);
        // A failed flush of the folder must not show up as an error, because by then the caller's
        // new content is in place.
        EXPECT_EQ(test::error_of(written), c.replaced ? "(no error)" : content_refused);
        EXPECT_EQ(scratch.read("config.json"), c.replaced ? "new" : "old");
        // Holds for the refused case too: the temporary file is cleared away when the old file is
        // kept.
        EXPECT_THAT(scratch.files(), ElementsAre("config.json"));
    }
}

// Published whatever the flushes answered, and told apart, so that a caller can keep what would stand in
// for a file whose content or name the disk may have dropped.
TEST(Files, APublishedFileTellsWhetherTheDiskTookItsContentAndItsName) {
    using Target = FileFaults::Target;
    // Flush 1 is the content's and flush 2 the folder's, which holds the name. A failure of either
    // gives AtRisk, while a disk without flushes gives Durable, as nothing was refused.
    for (const auto& [target, failing_flush, flush] :
         {std::tuple{Target::FailedFlushes, 1, Durability::AtRisk},
          std::tuple{Target::FailedFlushes, 2, Durability::AtRisk},
          std::tuple{Target::UnsupportedFlushes, 1, Durability::Durable}}) {
        SCOPED_TRACE(failing_flush);
        const ScratchFolder scratch;
        scratch.write("record.json", "old");
        const FileFaults faults(failing_flush, FileFaults::Mode::Once, target);
        EXPECT_EQ(must(publish_atomically(scratch / "record.json", scratch / "record.json.tmp", "new")),
                  flush);
        EXPECT_TRUE(faults.triggered());
        EXPECT_EQ(scratch.read("record.json"), "new");
        EXPECT_THAT(scratch.files(), ElementsAre("record.json"));
    }
}

// A save below a folder whose name the disk refused relies on that name: it asks for it again first, and
// tells whether the disk has taken it, until it has.
TEST(Files, ASaveBelowAFolderWhoseNameTheDiskRefusedAsksForItAndTellsWhetherItWasTaken) {
    using Target = FileFaults::Target;
    const ScratchFolder scratch;
    // Gives the folders on the way to the file that still have a refused flush, the highest first.
    const auto refused_above = [](const Path& file) {
        std::vector<std::string> folders;
        for (const Path& folder : refused_folders_along(file.parent_path()))
            folders.push_back(to_utf8(folder));
        return folders;
    };
    // The folders are compared as text, so the expected ones are brought to the same normal form.
    const auto spelled = [](const Path& folder) { return to_utf8(folder.lexically_normal()); };
    const Path record = scratch / "a/b/record.json";
    {
        const FileFaults faults(1, FileFaults::Mode::ForGood, Target::FailedFlushes);
        must(create_folders(record.parent_path()));
        EXPECT_TRUE(faults.triggered());
    }
    // The name "a" stands in the scratch folder and "b" stands in "a", so these two have an open
    // flush. Folder "b" is not among them, for no name in it has been refused yet.
    EXPECT_THAT(refused_above(record), ElementsAre(spelled(scratch.path()), spelled(scratch / "a")));
    {
        // The content's flush, then the ask for the highest folder's, which the disk refuses again; the rest
        // pass.
        const FileFaults faults(2, FileFaults::Mode::Once, Target::FailedFlushes);
        EXPECT_EQ(must(write_file_durably(record, with_suffix(record, ".tmp"), "one")), Durability::AtRisk);
        EXPECT_TRUE(faults.triggered());
    }
    // Flush 1 took the content, flush 2 failed for the scratch folder and a later one passed for
    // "a". One refusal therefore does not stop the asking for the folders below it.
    EXPECT_THAT(refused_above(record), ElementsAre(spelled(scratch.path())));
    // No fault is left, so the scratch folder's flush is asked for again and passes. Only now is
    // the save Durable and the list empty.
    EXPECT_EQ(must(write_file_durably(record, with_suffix(record, ".tmp"), "two")), Durability::Durable);
    EXPECT_THAT(refused_above(record), testing::IsEmpty());
    EXPECT_EQ(scratch.read("a/b/record.json"), "two");
}

TEST(Files, AFlushThatDoesNotHappenIsLoggedOncePerFolderAndAnswer) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "other"));
    testing::internal::CaptureStderr();
    for (const FileFaults::Target target :
         {FileFaults::Target::FailedFlushes, FileFaults::Target::UnsupportedFlushes}) {
        const FileFaults faults(1, FileFaults::Mode::ForGood, target);
        for (int call = 0; call < 3; ++call) {
            sync_folder(scratch.path()).ignore();
            sync_folder(scratch / "other").ignore();
            // Renaming the folder onto itself changes nothing but asks for a flush of its parent.
            // This shows that a refusal met by another call is not logged a second time.
            rename_durably(scratch / "other", scratch / "other").ignore();
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    for (const std::string_view line : split(log, "\n"))
        if (!line.empty())
            lines.emplace_back(line);
    // Two folders times two kinds of answer, although the loops make 2 x 3 x 3 = 18 calls.
    EXPECT_EQ(lines.size(), 4u) << log;
    // The scratch folder's path is also the start of the path of "other". The space after the path
    // keeps the lines of "other" from being counted for both.
    for (const Path& folder : {scratch.path(), scratch / "other"})
        EXPECT_EQ(
            std::ranges::count_if(
                lines, [&](const std::string& line) { return line.starts_with(to_utf8(folder) + " "); }),
            2)
            << log;
}

TEST(Files, AnOpenFileIsFlushedUnderTheFolderOfItsPath) {
    const ScratchFolder scratch;
    must(create_folder(scratch / "other"));
    const std::vector<Path> folders{scratch.path(), scratch / "other"};
    // The list of unflushed folders is shared by the whole process and may hold entries of earlier
    // tests, so only those added from here on are compared.
    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    {
        const FileFaults faults(1, FileFaults::Mode::ForGood, FileFaults::Target::FailedFlushes);
        for (int call = 0; call < 3; ++call)
            for (const Path& folder : folders) {
                File file = must(File::open(folder / "record.json", OpenMode::Replace));
                EXPECT_EQ(file.path(), folder / "record.json");
                // Moved, it still flushes what was written through it.
                File moved = std::move(file);
                must(moved.write("{}"));
                // Six syncs fail in all, three in each folder, and each one tells its caller. The
                // log and the list take one entry per folder.
                EXPECT_FALSE(moved.sync());
            }
    }
    const std::string log = testing::internal::GetCapturedStderr();

    std::vector<std::string> lines;
    for (const std::string_view line : split(log, "\n"))
        if (!line.empty())
            lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 2u) << log;
    const std::uint64_t disk = must(file_info(scratch.path())).id.volume;
    std::vector<UnflushedFolder> noted;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        // Order counts here and in the list: the folders appear as they were first refused.
        EXPECT_TRUE(lines[index].starts_with(to_utf8(folders[index]) + " ")) << log;
        noted.push_back({folders[index], disk, false, "injected flush fault"});
    }
    EXPECT_EQ(unflushed_folders_from(before), noted);
}

// A flush that another program's hold refused never reached the disk: its caller hears of it, and a folder's
// name is asked again, but neither is told to the player as a disk that cannot write out.
TEST(Files, AFlushThatAnotherProgramsHoldRefusedIsNoDiskThatCannotWrite) {
    const ScratchFolder scratch;
    const Error held{"held by another program", ErrorKind::InUse};
    const std::size_t before = unflushed_folder_count();
    testing::internal::CaptureStderr();
    for (int call = 0; call < 2; ++call) {
        // The failed result is handed in directly, so no real hold on a file is needed. The error
        // must come back unchanged, with its kind.
        const Result<void> file = settle_flush(scratch.path(), fail(held));
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error(), held);
        const Result<void> folder = settle_folder_flush(scratch.path(), fail(held));
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error(), held);
        // The path need not exist: what is looked up is the folders along it. A second refusal
        // must not list the folder twice.
        EXPECT_THAT(refused_folders_along(scratch / "video"), ElementsAre(scratch.path()));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(unflushed_folders_from(before), testing::IsEmpty());
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("ディスクへ書き出せません"))) << log;
    // Two rounds of two refusals each leave a single line.
    EXPECT_EQ(std::ranges::count(log, '\n'), 1) << log;
    // A real flush that passes settles the refused name, which takes the folder off the list.
    must(sync_folder(scratch.path()));
    EXPECT_THAT(refused_folders_along(scratch / "video"), testing::IsEmpty());
}

} // namespace
} // namespace quorvine::platform
