/*
 * Checks which files and bytes a cut of the disk leaves, using logs written by hand instead of a
 * real mount. Each test strings operations into a log and has CutState::build replay the first few
 * of them in one of four modes: Strict keeps what flushes guarantee, Reordered adds a choice of
 * the rest made by a seed, Overtaken lets the last change through ahead of earlier ones, and
 * Everything ignores flushes. The result is then compared by path and content. Positions matter
 * throughout, since a cut is a count of operations and a refused flush is named by its index. The
 * last tests write a state to a real folder and take a log through its encoding and back.
 */
#include "crash/cut_state.hpp"
#include "crash/hand_made_log.hpp"
#include "platform/linux/posix.hpp"
#include "scratch/scratch_folder.hpp"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvine::test {
namespace {

using standin::ScratchFolder;
using standin::crash::CutMode;
using standin::crash::CutState;
using testing::ElementsAre;
using testing::Field;

// A node stands for the file itself, apart from its path, so the rename in replaced_config puts
// node 3 under the name that node 2 held. Nodes within one log must differ from each other and
// from root_node.
constexpr std::uint64_t config = 2;
constexpr std::uint64_t temporary = 3;

/// A settings file that is on the disk, and its replacement through a temporary file and a rename, with
/// or without the flushes.
HandMadeLog replaced_config(bool flushes_file, bool flushes_folder) {
    // Tests below rely on the positions in this log. With both flushes it reads: 0 create, 1 write
    // "old", 2 barrier, 3 create the temporary, 4 write "new", 5 flush it, 6 rename, 7 flush the
    // folder. Adding or moving a step shifts the cuts that they name.
    HandMadeLog log;
    // The barrier puts all that came before it on the disk, so "old" and its name need no flush of
    // their own.
    log.file(root_node, "config.json", config).write(config, 0, "old").barrier();
    log.file(root_node, "config.json.tmp", temporary).write(temporary, 0, "new");
    if (flushes_file)
        log.flush(temporary);
    log.rename(temporary, root_node, "config.json.tmp", root_node, "config.json");
    if (flushes_folder)
        log.flush_folder(root_node);
    return log;
}

// Keeps the order of the state's entries, which callers compare with lists sorted by path.
std::vector<std::string> paths_of(const CutState& state) {
    std::vector<std::string> paths;
    for (const CutState::Entry& entry : state.entries())
        paths.push_back(entry.path);
    return paths;
}

TEST(CutStateTest, StrictKeepsOnlyWhatWasFlushedOfAReplacedFile) {
    struct Case {
        bool flushes_file;
        bool flushes_folder;
        std::string after_cut;
    };
    // A rename that reaches the disk before the data it names leaves an empty file: the old settings
    // are gone and the new ones never came.
    for (const auto& [flushes_file, flushes_folder, after_cut] :
         {Case{false, false, "old"}, Case{true, false, "old"}, Case{false, true, ""},
          Case{true, true, "new"}}) {
        SCOPED_TRACE(testing::Message() << "file " << flushes_file << ", folder " << flushes_folder);
        const HandMadeLog log = replaced_config(flushes_file, flushes_folder);
        // A cut is the number of operations replayed, so next() takes in the whole log.
        const CutState strict = CutState::build(log.operations, log.next(), CutMode::Strict);
        // The temporary name must be missing even where the file was flushed: flushing a file
        // keeps its bytes, while a name lasts through a flush of its folder.
        EXPECT_THAT(paths_of(strict), ElementsAre("config.json"));
        EXPECT_EQ(strict.contents("config.json"), after_cut);

        // Everything is what the programs themselves saw, so the replacement shows in all four
        // cases, flushed or not.
        const CutState everything = CutState::build(log.operations, log.next(), CutMode::Everything);
        EXPECT_EQ(everything.contents("config.json"), "new");
    }
}

TEST(CutStateTest, AReplacementCountsOnlyFromTheFlushOfItsFolderOn) {
    const HandMadeLog log = replaced_config(true, true);
    // The folder flush is the last operation, at index 7. A cut of 7 stops just before it and
    // still gives "old"; only a cut of 8 includes it and gives "new".
    const std::size_t folder_flush = log.next() - 1;
    // The upper bound is included, because a cut equal to next() is the complete log.
    for (std::size_t cut = 0; cut <= log.next(); ++cut) {
        SCOPED_TRACE(cut);
        const CutState strict = CutState::build(log.operations, cut, CutMode::Strict);
        // The barrier has index 2, so it takes a cut of at least 3 to replay it.
        if (cut < 3)
            EXPECT_THAT(paths_of(strict), ElementsAre()) << "nothing is on the disk before the barrier";
        else
            EXPECT_EQ(strict.contents("config.json"), cut > folder_flush ? "new" : "old");
        // No folder flush falls between the creation of the temporary at 3 and its rename at 6, so
        // no strict cut may show its name.
        EXPECT_EQ(strict.find("config.json.tmp"), nullptr);
    }
    // What the programs saw: the temporary file until the rename.
    EXPECT_NE(CutState::build(log.operations, 5, CutMode::Everything).find("config.json.tmp"), nullptr);
}

TEST(CutStateTest, EachHalfOfAMoveBetweenFoldersLastsWithItsOwnFolder) {
    constexpr std::uint64_t from = 2, to = 3, video = 4;
    struct Case {
        std::uint64_t flushed;
        std::vector<std::string> paths;
    };
    // A rename between folders is two changes, a name removed and a name added, each kept by its
    // own folder's flush. Flushing only the old folder keeps just the removal, and the video is in
    // neither; flushing only the new one keeps just the addition, and it is in both.
    for (const auto& [flushed, paths] :
         {Case{from, {"from", "to"}}, Case{to, {"from", "from/a.mp4", "to", "to/a.mp4"}},
          Case{0, {"from", "from/a.mp4", "to"}}}) {
        SCOPED_TRACE(flushed);
        HandMadeLog log;
        log.folder(root_node, "from", from).folder(root_node, "to", to).file(from, "a.mp4", video);
        log.write(video, 0, "video").barrier().rename(video, from, "a.mp4", to, "a.mp4");
        // Zero stands for no flush at all, which leaves the video where the barrier put it.
        if (flushed != 0)
            log.flush_folder(flushed);
        const CutState strict = CutState::build(log.operations, log.next(), CutMode::Strict);
        EXPECT_EQ(paths_of(strict), paths);
        for (const CutState::Entry& entry : strict.entries())
            if (entry.kind == CutState::Kind::File) {
                // Wherever a name is left, it must lead to the full video, including when both
                // names are left.
                EXPECT_EQ(strict.contents(entry.path), "video");
            }
    }
}

TEST(CutStateTest, ReorderedLeavesAMovedFileInNeitherFolderOnlyWhenItsOldFolderWasFlushedFirst) {
    constexpr std::uint64_t from = 2, to = 3, video = 4;
    struct Case {
        std::uint64_t flushed;
        std::set<std::string> places;
    };
    // The sets are exact, so each listed outcome has to turn up among the seeds and no other may.
    // With nothing flushed, "neither" is not allowed: the removal may not last without the
    // addition. A flush of the old folder fixes the removal alone, which leaves the addition open
    // to loss.
    for (const auto& [flushed, places] :
         {Case{0, {"from", "both", "to"}}, Case{to, {"both", "to"}}, Case{from, {"to", "neither"}}}) {
        SCOPED_TRACE(flushed);
        HandMadeLog log;
        log.folder(root_node, "from", from).folder(root_node, "to", to).file(from, "a.mp4", video);
        log.barrier().rename(video, from, "a.mp4", to, "a.mp4");
        if (flushed != 0)
            log.flush_folder(flushed);
        std::set<std::string> seen;
        // Enough seeds are needed for each allowed place to appear at least once; with too few the
        // comparison of sets would fail although the model is right.
        for (std::uint64_t seed = 0; seed < 64; ++seed) {
            const CutState state = CutState::build(log.operations, log.next(), CutMode::Reordered, seed);
            const bool in_from = state.find("from/a.mp4") != nullptr;
            const bool in_to = state.find("to/a.mp4") != nullptr;
            seen.insert(in_from && in_to ? "both" : in_from ? "from" : in_to ? "to" : "neither");
        }
        EXPECT_EQ(seen, places);
    }
}

TEST(CutStateTest, OvertakenKeepsTheLastChangeAheadOfTheEarlierOnesThatWereNotFlushed) {
    constexpr std::uint64_t record = 2, video = 3, trash = 4;
    struct Case {
        std::string what;
        bool flushes_journal;
        std::vector<std::string> overtaken;
        // Given beside the overtaken state to show the difference: in the first case strict still
        // has a.mp4, while the overtaking removal has taken it and left a.json under its old name.
        std::vector<std::string> strict;
    };
    // A record renamed to its journal, its video removed, then the journal moved to another folder.
    for (const auto& [what, flushes_journal, overtaken, strict] :
         {Case{"unlink", false, {"a.json", "trash"}, {"a.json", "a.mp4", "trash"}},
          Case{"unlink", true, {"a.pruning.json", "trash"}, {"a.mp4", "a.pruning.json", "trash"}},
          Case{"rename", false, {"a.mp4", "a.pruning.json", "trash"}, {"a.json", "a.mp4", "trash"}},
          Case{"move",
               false,
               {"a.json", "a.mp4", "trash", "trash/a.pruning.json"},
               {"a.json", "a.mp4", "trash"}},
          Case{"flush", false, {"a.json", "a.mp4", "trash"}, {"a.json", "a.mp4", "trash"}}}) {
        // Two cases share the word "unlink", so the trace also has to name the journal flush.
        SCOPED_TRACE(what + (flushes_journal ? ", journal flushed" : ""));
        HandMadeLog log;
        log.file(root_node, "a.json", record)
            .file(root_node, "a.mp4", video)
            .folder(root_node, "trash", trash);
        log.barrier().rename(record, root_node, "a.json", root_node, "a.pruning.json");
        if (flushes_journal)
            log.flush_folder(root_node);
        // Only "rename" stops after the first change. The other cases all remove the video, and
        // "move" and "flush" then add one more operation, which becomes the last.
        if (what != "rename")
            log.unlink(video, root_node, "a.mp4");
        if (what == "move")
            log.rename(record, root_node, "a.pruning.json", trash, "a.pruning.json");
        // A flush of the record as last operation changes no name, so nothing overtakes: the
        // unflushed removal before it stays lost and both modes agree.
        if (what == "flush")
            log.flush(record);
        // In the "move" case the record ends up under two names, a.json and trash/a.pruning.json,
        // since the addition in trash lasts while the earlier rename in the root does not.
        EXPECT_EQ(paths_of(CutState::build(log.operations, log.next(), CutMode::Overtaken)), overtaken);
        EXPECT_EQ(paths_of(CutState::build(log.operations, log.next(), CutMode::Strict)), strict);
    }
}

TEST(CutStateTest, ReorderedKeepsWhatWasFlushedAndSomeOfTheRestByTheSeed) {
    constexpr std::uint64_t video = 2;
    HandMadeLog log;
    // The name is flushed at once so that no seed can lose it; otherwise contents() would have
    // nothing to give and value() below would throw.
    log.file(root_node, "a.mp4", video).flush_folder(root_node);
    // Eight writes of one letter each; the first four are flushed.
    for (std::uint64_t offset = 0; offset < 8; ++offset) {
        log.write(video, offset, std::string(1, static_cast<char>('a' + offset)));
        // Comes after the write at offset 3, so "abcd" is covered and "efgh" is left to the seed.
        if (offset == 3)
            log.flush(video);
    }
    const auto contents = [&](std::uint64_t seed) {
        return CutState::build(log.operations, log.next(), CutMode::Reordered, seed)
            .contents("a.mp4")
            .value();
    };
    std::set<std::string> seen;
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        const std::string bytes = contents(seed);
        ASSERT_GE(bytes.size(), 4U);
        EXPECT_EQ(bytes.substr(0, 4), "abcd");
        // A kept write beyond a lost one leaves zeros between them. If only the write at offset 6
        // lasts, the bytes are "abcd", two zeros and "g".
        for (std::size_t offset = 4; offset < bytes.size(); ++offset)
            EXPECT_THAT(
                std::string(1, bytes[offset]),
                testing::AnyOf(std::string(1, '\0'), std::string(1, static_cast<char>('a' + offset))));
        EXPECT_EQ(contents(seed), bytes) << "the seed alone decides";
        seen.insert(bytes);
    }
    // Four writes that are each kept or lost allow 16 results. Asking for more than 8, with both
    // extremes among them, shows that the writes are chosen one by one and not only as a growing
    // prefix, which would give 5.
    EXPECT_GT(seen.size(), 8U);
    EXPECT_TRUE(seen.contains("abcd") && seen.contains("abcdefgh"));
    EXPECT_EQ(CutState::build(log.operations, log.next(), CutMode::Strict).contents("a.mp4"), "abcd");
}

TEST(CutStateTest, ReorderedLosesNamesThatTheFolderNeverFlushed) {
    HandMadeLog log;
    log.file(root_node, "kept.json", 2).flush_folder(root_node);
    for (std::uint64_t node = 3; node < 11; ++node)
        log.file(root_node, fmt::format("{}.json", node), node);
    // Keeping all eight unflushed names or none would give only two sizes, 1 and 9. A third size
    // proves that names are lost one by one.
    std::set<std::size_t> counts;
    for (std::uint64_t seed = 0; seed < 32; ++seed) {
        const CutState state = CutState::build(log.operations, log.next(), CutMode::Reordered, seed);
        ASSERT_NE(state.find("kept.json"), nullptr);
        counts.insert(state.entries().size());
    }
    EXPECT_GT(counts.size(), 2U);
    EXPECT_THAT(paths_of(CutState::build(log.operations, log.next(), CutMode::Strict)),
                ElementsAre("kept.json"));
}

/// Every path of the state with its bytes, files and folders alike.
std::map<std::string, std::optional<std::string>> tree_of(const CutState& state) {
    std::map<std::string, std::optional<std::string>> tree;
    // Compares paths and bytes only; neither the kinds of the entries nor their times of last
    // change are looked at.
    for (const CutState::Entry& entry : state.entries())
        tree[entry.path] = state.contents(entry.path);
    return tree;
}

// A flush counts by what it answered: a failed one keeps nothing that the same log without it would lose,
// and one that the file system refused as unsupported counts as done, in every state at every cut.
TEST(CutStateTest, AFlushCountsOnlyWhenItSucceededOrIsNotSupported) {
    struct Case {
        int answered;
        bool counts;
    };
    // EINVAL and ENOTSUP are the answers of a file system that does not support the flush; EIO and
    // ENOSPC are real failures.
    for (const auto& [answered, counts] :
         {Case{0, true}, Case{EINVAL, true}, Case{ENOTSUP, true}, Case{EIO, false}, Case{ENOSPC, false}}) {
        SCOPED_TRACE(std::strerror(answered));
        const HandMadeLog flushed = replaced_config(true, true);
        // The same log with the answers of its flushes changed, and with no flushes at all.
        HandMadeLog answering = flushed;
        HandMadeLog unflushed = flushed;
        for (std::size_t index = 0; index < flushed.next(); ++index)
            if (flushed.operations[index].kind == OperationKind::Flush ||
                flushed.operations[index].kind == OperationKind::FlushFolder) {
                answering.operations[index].other = static_cast<std::uint64_t>(answered);
                // The flush is replaced by a mark instead of being erased, so that both logs keep
                // the same length and a cut means the same operations in each.
                unflushed.operations[index] = {.kind = OperationKind::Mark};
            }
        // In this log no later flush of the same file follows a refused one, so a refusal looks
        // just like a missing flush. The next test covers logs where the two differ.
        const HandMadeLog& like = counts ? flushed : unflushed;
        for (std::size_t cut = 0; cut <= flushed.next(); ++cut)
            for (const CutMode mode : {CutMode::Strict, CutMode::Reordered})
                for (std::uint64_t seed = 0; seed < 16; ++seed) {
                    SCOPED_TRACE(testing::Message() << "cut " << cut << ", seed " << seed);
                    // States are compared seed by seed, so the answer of a flush must not disturb
                    // the choices that the seed makes for other operations either.
                    EXPECT_EQ(tree_of(CutState::build(answering.operations, cut, mode, seed)),
                              tree_of(CutState::build(like.operations, cut, mode, seed)));
                }
        // Both flushes get the same answer, so a failure gives "old" and not an empty file: the
        // rename is lost along with the new bytes.
        EXPECT_EQ(
            CutState::build(answering.operations, answering.next(), CutMode::Strict).contents("config.json"),
            counts ? "new" : "old");
    }
}

// A write-back error is told once and the pages are marked clean, so a later flush of the same file
// answers success over them: what a refused flush left unwritten stays lost, and only what was written
// after it can be flushed.
TEST(CutStateTest, ARefusedFlushLosesForGoodWhatItLeftUnwritten) {
    constexpr std::uint64_t video = 2;
    struct Case {
        std::vector<int> answers;
        std::string strict;
    };
    // The lengths are spelled out because a zero byte would otherwise end the string. For {EIO, 0,
    // 0}, "a" is lost at the first flush, the next two keep "b" and "c", and offset 0 reads as
    // zero. For {0, 0, EIO} the lost byte is the last one, so the file is just shorter.
    for (const auto& [answers, strict] : {
             Case{{0, 0, 0}, "abc"},
             Case{{EIO, 0, 0}, std::string("\0bc", 3)},
             Case{{0, EIO, 0}, std::string("a\0c", 3)},
             Case{{0, 0, EIO}, "ab"},
             Case{{EIO, EIO, 0}, std::string("\0\0c", 3)},
             Case{{EINVAL, 0, 0}, "abc"},
         }) {
        SCOPED_TRACE(testing::PrintToString(answers));
        // Three letters, each written and then flushed with its answer.
        HandMadeLog log;
        log.file(root_node, "a.mp4", video).flush_folder(root_node).barrier();
        for (std::uint64_t offset = 0; offset < 3; ++offset) {
            log.write(video, offset, std::string(1, static_cast<char>('a' + offset)));
            // Added as a plain operation because the flush has to carry its answer, which is kept
            // in `other`.
            log.add({.kind = OperationKind::Flush,
                     .node = video,
                     .other = static_cast<std::uint64_t>(answers[offset])});
        }
        EXPECT_EQ(CutState::build(log.operations, log.next(), CutMode::Strict).contents("a.mp4"), strict);
        for (std::uint64_t seed = 0; seed < 16; ++seed) {
            const std::string reordered =
                CutState::build(log.operations, log.next(), CutMode::Reordered, seed)
                    .contents("a.mp4")
                    .value();
            // Offsets that are zero in the strict state are skipped: their bytes were refused, and
            // this test makes no demand on what a seed leaves there.
            for (std::size_t offset = 0; offset < strict.size(); ++offset)
                if (strict[offset] != '\0') {
                    EXPECT_EQ(reordered.at(offset), strict[offset]) << "what was flushed is kept";
                }
        }
    }
}

// The pages of a refused flush come back only with a new write of their bytes, kept by a flush that counts
// after it: that flush answers the refusal, and from there on the strict state holds what the programs saw.
TEST(CutStateTest, ARefusedFlushIsAnsweredOnceWhatItLostIsWrittenAgainAndAFlushKeepsIt) {
    // Both files are created in each log, so that a write to the second can show that it does not
    // make up for bytes lost from the first.
    constexpr std::uint64_t video = 2, other = 3;
    const auto write = [](std::uint64_t node, std::uint64_t offset, std::string bytes) {
        return Operation{
            .kind = OperationKind::Write, .node = node, .offset = offset, .data = std::move(bytes)};
    };
    const auto flush = [](int answer) {
        return Operation{
            .kind = OperationKind::Flush, .node = video, .other = static_cast<std::uint64_t>(answer)};
    };
    struct Case {
        std::string what;
        std::vector<Operation> after_refusal;
        /// Counted among the operations after the refusal.
        std::optional<std::size_t> answer;
        // What Strict leaves of a.mp4 once the whole log has run. It can hold bytes even without
        // an answer: writing back only "ab" keeps those two, but the lost "c" is still missing.
        std::string strict;
    };
    // A flush answers the refusal only if it counts and every lost byte was written anew before
    // it. A second refusal loses the rewritten bytes too, so they have to be written once more, as
    // in the case whose answer is operation 3.
    const Case cases[] = {
        {"flushed again", {flush(0)}, std::nullopt, ""},
        {"written again and flushed", {write(video, 0, "abc"), flush(0)}, 1, "abc"},
        {"written again in two parts", {write(video, 1, "bc"), write(video, 0, "a"), flush(0)}, 2, "abc"},
        {"flushed as unsupported", {write(video, 0, "abc"), flush(EINVAL)}, 1, "abc"},
        {"written again in part", {write(video, 0, "ab"), flush(0)}, std::nullopt, "ab"},
        {"its flush refused", {write(video, 0, "abc"), flush(EIO), flush(0)}, std::nullopt, ""},
        {"written again after that",
         {write(video, 0, "abc"), flush(EIO), write(video, 0, "abc"), flush(0)},
         3,
         "abc"},
        {"another file written", {write(other, 0, "abc"), flush(0)}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMadeLog log;
        log.file(root_node, "a.mp4", video).file(root_node, "b.mp4", other).flush_folder(root_node).barrier();
        // The lost bytes come from two writes, so the answer must be judged by the ranges covered
        // and not by matching one write with another.
        log.write(video, 0, "ab").write(video, 2, "c");
        const std::size_t refused = log.next();
        log.add(flush(EIO));
        for (const Operation& operation : c.after_refusal)
            log.add(operation);
        const std::optional<std::size_t> answer =
            standin::crash::answer_to_refused_flush(log.operations, refused);
        // Turns a position after the refusal into one in the whole log. The refusal is at index 6
        // here, so an answer of 1 means operation 8.
        EXPECT_EQ(answer, c.answer ? std::optional(refused + 1 + *c.answer) : std::nullopt);
        EXPECT_EQ(CutState::build(log.operations, log.next(), CutMode::Strict).contents("a.mp4"), c.strict);
    }
    // The flush sits at index 3, after the creation, the barrier and the write.
    HandMadeLog flushed;
    flushed.file(root_node, "a.mp4", video).barrier().write(video, 0, "a").flush(video);
    EXPECT_EQ(standin::crash::answer_to_refused_flush(flushed.operations, 3), std::nullopt)
        << "a flush that the disk took needs no answer";

    // A lost truncation is answered by a new one; what the barrier put on the disk was never lost.
    HandMadeLog cut;
    // The six bytes are on the disk from the barrier on, and only the truncation to 3 is at stake
    // in the refused flush.
    cut.file(root_node, "a.mp4", video).write(video, 0, "abcdef").barrier().truncate(video, 3);
    const std::size_t refused = cut.next();
    // The second flush succeeds but has nothing left to keep, so the strict file stays at
    // "abcdef".
    cut.add(flush(EIO)).add(flush(0));
    EXPECT_EQ(standin::crash::answer_to_refused_flush(cut.operations, refused), std::nullopt);
    EXPECT_EQ(CutState::build(cut.operations, cut.next(), CutMode::Strict).contents("a.mp4"), "abcdef");
    // The same truncation is asked for again although the programs already see three bytes;
    // without it no later flush could make the shorter size last. The flush added here is the last
    // operation, hence next() - 1 below.
    cut.truncate(video, 3).add(flush(0));
    EXPECT_EQ(standin::crash::answer_to_refused_flush(cut.operations, refused), cut.next() - 1);
    EXPECT_EQ(CutState::build(cut.operations, cut.next(), CutMode::Strict).contents("a.mp4"), "abc");
}

TEST(CutStateTest, WritesLinksHolesAndTimesIntoANewFolder) {
    // The file is 4 GiB with data in its last three bytes only, which takes sizes and offsets
    // beyond 32 bits and leaves a hole before them.
    HandMadeLog log;
    log.folder(root_node, "videos", 2)
        .file(2, "a.mp4", 3)
        .truncate(3, 4ULL << 30)
        .write(3, (4ULL << 30) - 3, "end");
    // A second name for node 3, unlike the next operation, which makes a symbolic link with a node
    // of its own and its target in `data`.
    log.add({.kind = OperationKind::Link, .node = 3, .folder = root_node, .name = "b.mp4"});
    log.add({.kind = OperationKind::CreateLink,
             .node = 4,
             .folder = root_node,
             .name = "latest",
             .data = "videos/a.mp4"});
    // The time is in nanoseconds since the epoch and travels in `offset`. It splits into
    // 1,700,000,000 seconds and 123,000,000 nanoseconds, as checked below.
    log.add({.kind = OperationKind::SetModified, .node = 3, .offset = 1'700'000'000'123'000'000});
    const CutState state = CutState::build(log.operations, log.next(), CutMode::Everything);
    EXPECT_THAT(state.entries(),
                ElementsAre(Field(&CutState::Entry::path, "b.mp4"), Field(&CutState::Entry::path, "latest"),
                            Field(&CutState::Entry::path, "videos"),
                            Field(&CutState::Entry::path, "videos/a.mp4")));
    EXPECT_EQ(state.size_of("videos/a.mp4"), 4ULL << 30);
    EXPECT_EQ(state.contents("videos/a.mp4"), std::nullopt) << "too large to read into memory";

    const ScratchFolder scratch;
    const Path target = scratch / "state";
    ASSERT_TRUE(state.write_to(target));
    struct stat video {};
    ASSERT_EQ(::stat((target / "videos/a.mp4").c_str(), &video), 0);
    EXPECT_EQ(video.st_size, 4LL << 30);
    // st_blocks counts units of 512 bytes, so less than 1 MiB may really be taken up by the 4 GiB
    // file.
    EXPECT_LT(video.st_blocks * 512, 1 << 20) << "the hole stays a hole";
    // The two are a.mp4 and b.mp4; a symbolic link does not add to the count.
    EXPECT_EQ(video.st_nlink, 2U);
    EXPECT_EQ(video.st_mtim.tv_sec, 1'700'000'000);
    EXPECT_EQ(video.st_mtim.tv_nsec, 123'000'000);
    struct stat other {};
    ASSERT_EQ(::stat((target / "b.mp4").c_str(), &other), 0);
    EXPECT_EQ(other.st_ino, video.st_ino);
    // readlink writes no terminating zero. The array starts zeroed and its last byte is held back,
    // so that it can be compared as a string; 12 is the length of "videos/a.mp4".
    char link[64] = {};
    EXPECT_EQ(::readlink((target / "latest").c_str(), link, sizeof link - 1), 12);
    EXPECT_STREQ(link, "videos/a.mp4");
    // One byte more than is read, and zeroed, so that the three bytes end as a string.
    char end[4] = {};
    const platform::Descriptor file(::open((target / "videos/a.mp4").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(::pread(file.get(), end, 3, (4LL << 30) - 3), 3);
    EXPECT_STREQ(end, "end");

    EXPECT_FALSE(state.write_to(target)) << "an existing folder is never written into";
}

TEST(CutStateTest, ALogReadsBackAndACutShortOneFails) {
    const HandMadeLog log = replaced_config(true, true);
    // A log is simply its encoded operations one after another, with nothing before or after them.
    std::string bytes;
    for (const Operation& operation : log.operations)
        bytes += standin::crash::encode(operation);
    EXPECT_EQ(standin::crash::decode_log(bytes), log.operations);
    // One missing byte leaves the last operation incomplete, and the whole log is then refused
    // instead of being read up to that point.
    EXPECT_FALSE(standin::crash::decode_log(bytes.substr(0, bytes.size() - 1)));
    // Changes only the first byte and keeps the length, so this failure comes from the content and
    // not from missing bytes.
    EXPECT_FALSE(standin::crash::decode_log(std::string(1, '\x7f') + bytes.substr(1)));
}

} // namespace
} // namespace quorvine::test
