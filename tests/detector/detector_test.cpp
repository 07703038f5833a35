#include "detector/detector.hpp"
#include "detector/log_ends.hpp"
#include "detector/log_lines.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

namespace quorvine::detector {
namespace {

using namespace std::chrono_literals;
using namespace test;
using enum DetectorEvent::Kind;
using testing::ElementsAre;

class DetectorTest : public testing::Test {
protected:
    void append(std::string_view bytes) {
        must(platform::write_file(log, bytes, platform::OpenMode::Append));
    }
    void set_log_aside() { must(platform::rename_path(log, folder / "old.log")); }

    ScratchFolder folder;
    Path log = folder / "ShooterGame.log";
};

TEST_F(DetectorTest, ReplaysALongLogSilentlyAndHandsOverTheOpenMatch) {
    append(match_begins + std::string(9 << 20, 'x') + "\n");
    Detector detector(log);

    EXPECT_TRUE(detector.poll().empty());
    EXPECT_FALSE(detector.current_match());
    EXPECT_FALSE(detector.take_pending_start());
    EXPECT_TRUE(detector.poll().empty());
    EXPECT_EQ(detector.take_pending_start().value().id, match_id);
    EXPECT_FALSE(detector.take_pending_start());

    append(match_ends);
    EXPECT_THAT(kinds_of(detector.poll()), ElementsAre(MatchEnded));
}

TEST_F(DetectorTest, ANewOrShortenedLogIsAReset) {
    Detector detector(log);
    detector.poll();
    append(match_begins);
    EXPECT_THAT(kinds_of(detector.poll()), ElementsAre(MatchStarted, EnteredGame));

    set_log_aside();
    append(match_begins);
    EXPECT_THAT(kinds_of(detector.poll()), ElementsAre(LogReset, MatchStarted, EnteredGame));

    must(platform::write_file(log, match_ends));
    EXPECT_THAT(kinds_of(detector.poll()), ElementsAre(LogReset));
}

TEST_F(DetectorTest, ALogThatLeftThePathIsReadToItsEnd) {
    append(match_begins);
    Detector detector(log);
    detector.poll();
    append(match_ends);
    set_log_aside();
    EXPECT_THAT(kinds_of(detector.poll()), ElementsAre(MatchEnded));
}

TEST_F(DetectorTest, IgnoresAnOldAFollowedAndAClosedLog) {
    const auto finds_match = [](Detector detector) {
        detector.poll();
        return detector.is_live() && detector.current_match().has_value();
    };
    append(match_begins);
    const DateTime began = *parse_rfc3339("2024-05-01T18:20:00.117Z");
    EXPECT_TRUE(finds_match(Detector(log, {}, began + 2s)));
    EXPECT_FALSE(finds_match(Detector(log, {}, began + 2001ms)));

    Detector first(log);
    first.poll();
    LogResumePoint followed = first.resume_point().value();
    EXPECT_FALSE(finds_match(Detector(log, followed)));
    followed.started_at = began - 1h;
    EXPECT_TRUE(finds_match(Detector(log, followed)));

    append(logged("Log file closed, 05/01/24 18:30:00"));
    EXPECT_FALSE(finds_match(Detector(log)));
}

TEST_F(DetectorTest, ALogWithoutStampsBeganAtTheLocalTimeInItsHeader) {
    append("\uFEFFLog file open, 05/01/24 18:20:03\r\n[2024.13.01-00.00.00:000]no such month\r\n");
    EXPECT_EQ(log_started_at(must(platform::File::open(log))),
              platform::from_local({2024, 5, 1, 18, 20, 3}).value());
}

} // namespace
} // namespace quorvine::detector
