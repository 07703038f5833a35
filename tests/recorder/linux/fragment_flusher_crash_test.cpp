#include "crash/cut_state.hpp"
#include "crash/linux/crash_mount.hpp"
#include "platform/files.hpp"
#include "recorder/fragment_flusher.hpp"
#include "support/testing.hpp"

#include <atomic>

namespace quorvine::recorder {
namespace {

using namespace std::chrono_literals;
using standin::crash::CrashMount;
using standin::crash::CutMode;
using standin::crash::CutState;
using standin::crash::FlushFaults;
using standin::crash::Operation;
using standin::crash::OperationKind;
using test::must;

struct FlushedVideo {
    std::optional<std::string> at_risk;
    std::vector<Operation> log;
    std::string bytes;
};

/// Two fragments, the second written once the disk has answered `flushes_first` flushes of the first, through
/// a file system that refuses the flushes that `faults` names and logs what a power cut could keep.
FlushedVideo flush_two_fragments(const FlushFaults& faults, const std::string& first,
                                 const std::string& second, int flushes_first = 3) {
    CrashMount disk(faults);
    const Path video = disk.mount() / "match.recording.mp4";
    platform::File file = must(platform::File::open(video, platform::OpenMode::Replace));
    must(platform::sync_folder(disk.mount()));
    disk.barrier();

    must(file.write(first));
    std::atomic<int> flushes = 0;
    FragmentFlusher flusher = must(FragmentFlusher::start(video, 1ms, [&](const Path& path) {
        const Result<void> flushed = platform::sync_file(path);
        ++flushes;
        return flushed;
    }));
    EXPECT_TRUE(test::eventually([&] { return flushes >= flushes_first; }));
    must(file.write(second));
    const int before_second = flushes;
    EXPECT_TRUE(test::eventually([&] { return flushes >= before_second + 2; }));
    FlushedVideo flushed{.at_risk = flusher.stop()};
    flushed.log = disk.finish_log();
    flushed.bytes = must(platform::read_file(video));
    return flushed;
}

std::size_t writes_at(const std::vector<Operation>& log, std::uint64_t offset) {
    return static_cast<std::size_t>(std::ranges::count_if(log, [&](const Operation& operation) {
        return operation.kind == OperationKind::Write && operation.offset == offset;
    }));
}

std::optional<std::size_t> first_refusal(const std::vector<Operation>& log) {
    for (std::size_t index = 0; index < log.size(); ++index)
        if (log[index].kind == OperationKind::Flush && !standin::crash::makes_durable(log[index]))
            return index;
    return std::nullopt;
}

// What the refused flush left unwritten is written again from the file and flushed: a power cut after that
// flush keeps the whole video, as though nothing had been refused.
TEST(FragmentFlusherCrashTest, ARefusedFlushIsAnsweredByWritingTheRangeAgain) {
    const std::string first(300'000, 'a');
    const std::string second(5'000, 'b');
    const FlushedVideo flushed = flush_two_fragments({FlushFaults::Kind::FilesFail, 1}, first, second);
    EXPECT_EQ(flushed.at_risk, std::nullopt);
    EXPECT_EQ(flushed.bytes, first + second);

    const std::optional<std::size_t> refused = first_refusal(flushed.log);
    ASSERT_TRUE(refused);
    const std::optional<std::size_t> answer = standin::crash::answer_to_refused_flush(flushed.log, *refused);
    ASSERT_TRUE(answer);
    const std::string kept = CutState::build(flushed.log, *answer + 1, CutMode::Strict)
                                 .contents("match.recording.mp4")
                                 .value_or("");
    EXPECT_EQ(kept.substr(0, first.size()), first) << "a cut right after the answer";
    EXPECT_EQ(
        CutState::build(flushed.log, flushed.log.size(), CutMode::Strict).contents("match.recording.mp4"),
        first + second);
}

// A disk that refuses the flush after the range was written again too keeps the refusal for the recording's
// end, and the range is not written again at every later flush.
TEST(FragmentFlusherCrashTest, ARefusalThatTheFlushAfterWritingAgainDoesNotAnswerStays) {
    const std::string first(300'000, 'a');
    const FlushedVideo flushed = flush_two_fragments({FlushFaults::Kind::FilesFail, 1, true}, first, "b");
    EXPECT_EQ(flushed.at_risk, "Input/output error (os error 5)");
    EXPECT_EQ(flushed.bytes, first + "b");

    const std::optional<std::size_t> refused = first_refusal(flushed.log);
    ASSERT_TRUE(refused);
    EXPECT_EQ(standin::crash::answer_to_refused_flush(flushed.log, *refused), std::nullopt);
    EXPECT_EQ(writes_at(flushed.log, 0), 2U) << "the muxer's write and the one written again";
}

// What a flush that the disk took holds is not written again after a later refusal.
TEST(FragmentFlusherCrashTest, OnlyWhatFollowsTheLastFlushThatTheDiskTookIsWrittenAgain) {
    const std::string first(300'000, 'a');
    const std::string second(5'000, 'b');
    const FlushedVideo flushed = flush_two_fragments({FlushFaults::Kind::FilesFail, 3}, first, second, 2);
    EXPECT_EQ(flushed.at_risk, std::nullopt);
    EXPECT_EQ(writes_at(flushed.log, 0), 1U);
    const std::optional<std::size_t> refused = first_refusal(flushed.log);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(standin::crash::answer_to_refused_flush(flushed.log, *refused));
    EXPECT_EQ(
        CutState::build(flushed.log, flushed.log.size(), CutMode::Strict).contents("match.recording.mp4"),
        first + second);
}

} // namespace
} // namespace quorvine::recorder
