/*
 * Runs verification on a recording without known events, so the video file has to supply them. The
 * constructor changes the inherited record and saves it again, because the base fixture has
 * already written the earlier form to disk. Each test then writes its own file at that path before
 * it calls run().
 */
#include "account/verification_fixture.hpp"
#include "painter/linux/encode.hpp"

namespace quorvine::account {
namespace {

using test::must;

class AnalysisTest : public VerificationTest {
protected:
    AnalysisTest() {
        record.events.reset();
        record.recording_path = to_utf8(video);
        save_record();
        service.add_match(match);
    }

    records::MatchRecord stored() const { return library::read_match_record(library, "r").value(); }

    Path video = folder / "r.mp4";
};

TEST_F(AnalysisTest, ACancelledAnalysisIsRepeatedAndThenStored) {
    must(painter::encode_match(painter::short_match(), video));
    abort = [&] { return std::holds_alternative<records::Participant>(account().participation); };
    EXPECT_EQ(must(run()), VerifyOutcome::Stopped);
    // The stop comes once participation is known, and nothing of the half-done analysis may reach
    // the stored record.
    EXPECT_EQ(stored(), record);

    abort = never_cancelled;
    EXPECT_EQ(must(run()), VerifyOutcome::Handled);
    EXPECT_NEAR(offset().value(), 0, 0.5);
    EXPECT_EQ(stored().stats.value().kills, 3u);
    EXPECT_EQ(stored().round_summary.value().won, 2u);
}

TEST_F(AnalysisTest, AnUnreadableVideoIsNotTriedAgain) {
    folder.write("r.mp4", "not a video");
    must(run());
    EXPECT_TRUE(stored().extra.contains("analysis_failed"));
    EXPECT_EQ(account().pov, records::PovCheck(records::PovInsufficientEvidence{
                                 records::InsufficientEvidenceReason::UnreadableVideo, 4}));
    EXPECT_EQ(must(run()), VerifyOutcome::NothingDue);
}

} // namespace
} // namespace quorvine::account
