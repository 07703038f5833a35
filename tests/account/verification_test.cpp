#include "account/verification_fixture.hpp"
#include "base/digest.hpp"
#include "library/accounts/account_data.hpp"
#include "library/accounts/reconcile.hpp"
#include "library/layout.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"

namespace quorvine::account {
namespace {

using namespace std::chrono_literals;
using enum VerifyOutcome;
using platform::FileFaults;
using test::must;

TEST_F(VerificationTest, AVerifiedRecordingGetsItsOffsetOwnerAndMatchData) {
    service.add_match(match);
    EXPECT_EQ(must(run()), Handled);
    // The recording began five seconds before the match, so the offset comes out as 5.
    EXPECT_NEAR(offset().value(), 5, 0.01);
    EXPECT_TRUE(
        std::holds_alternative<records::NotParticipant>(entry().accounts[second.puuid].participation));
    EXPECT_EQ(library::load_owners_file(library.community_dir).recordings["r"].owner, "user-1");
    EXPECT_EQ(library::load_match_data(user_dir.dir, self.puuid, match.id).value().kills.size(), 5u);
    EXPECT_EQ(must(run()), NothingDue);
}

TEST_F(VerificationTest, AnotherPlayersViewIsLeftToOtherUsers) {
    service.add_match(match);
    // These deaths do not fit the player's own, so participation holds but the view is a mismatch.
    record.events = {{{3, "death"}, {30, "death"}, {50, "death"}}};
    save_record();
    EXPECT_EQ(must(run()), Handled);
    EXPECT_TRUE(std::holds_alternative<records::PovMismatch>(account().pov));
    EXPECT_FALSE(library::load_match_data(user_dir.dir, self.puuid, match.id));
    // Both Riot IDs are listed, one for the mismatch and one for not taking part. The shared file
    // holds their SHA-256 digests instead of the IDs themselves.
    EXPECT_EQ(library::load_owners_file(library.community_dir).recordings["r"].failed_users["user-1"],
              (std::set{sha256_hex(self.puuid), sha256_hex(second.puuid)}));
    EXPECT_EQ(must(run()), NothingDue);
}

TEST_F(VerificationTest, ARecordingOfAnotherUserIsNotLookedAt) {
    record.extra["captured_by"] = json::Object{{"kind", "user"}, {"user_id", "user-2"}};
    save_record();
    EXPECT_EQ(must(run()), NothingDue);
}

TEST_F(VerificationTest, WithoutAnIdTheHistoryDecidesUnlessTwoMatchesFit) {
    record.match_id.reset();
    save_record();
    service.add_match(match);
    service.add_match(standin::sample_match(self, start.unix_seconds - 20'000, 1));
    must(run());
    EXPECT_TRUE(offset());
    // The second match began 20,000 seconds before the recording, and the history alone rules it
    // out: one match document is fetched.
    EXPECT_EQ(requests_to("/api/match"), 1);

    // Removing the user's folder discards the first decision, so the next run has to search again.
    // The twin has the same start time under another ID, and neither can be preferred.
    must(platform::remove_tree(user_dir.dir));
    match.id = standin::uuid_from("twin");
    service.add_match(match);
    must(run());
    EXPECT_EQ(entry().match_link.status, records::MatchLinkStatus::PendingReview);
    EXPECT_EQ(entry().match_link.candidate_match_ids.size(), 2u);
    EXPECT_EQ(must(run()), NothingDue);
}

TEST_F(VerificationTest, AMissingMatchIsLookedForLessAndLessAndThenGivenUp) {
    for (std::size_t tries = 1; tries < 24; ++tries) {
        ASSERT_EQ(must(run()), Handled);
        // The waits are 30, 120 and 600 seconds, then an hour each time. Stopping one second short
        // shows that the retry is not early, and the last second makes it due.
        now = now + (tries <= 3 ? std::array{30s, 120s, 600s}[tries - 1] : 3600s) - 1s;
        ASSERT_EQ(must(run()), NothingDue) << tries;
        now = now + 1s;
    }
    // The loop made 23 attempts; this one is the 24th and ends the search.
    must(run());
    EXPECT_EQ(account().participation, records::ParticipationCheck(records::NotFoundExhausted{match.id, 24}));
}

TEST_F(VerificationTest, RecoversFromAnOutageAndARateLimit) {
    service.add_match(match);
    service.go_offline();
    must(run());
    EXPECT_EQ(account().participation, records::ParticipationCheck(records::TransientError{
                                           match.id, "network_or_server_error", 1, now.unix_seconds + 60}));

    service.clear_faults();
    service.add_fault({.path = "/api/match", .status = 429, .retry_after = 100, .times = 1});
    now = now + 60s;
    must(run());
    // The second failure in a row doubles the wait from 60 to 120 seconds, which also covers the
    // 100 the service asked for.
    EXPECT_EQ(account().participation, records::ParticipationCheck(records::TransientError{
                                           match.id, "upstream_rate_limited", 2, now.unix_seconds + 120}));

    now = now + 120s;
    // The stored retry time follows the wall clock, but the test moves the monotonic clock by the
    // same amount so that the two agree.
    monotonic_now += 120s;
    must(run());
    EXPECT_TRUE(offset());
}

TEST_F(VerificationTest, AChangeOfAccountCommitsNothingToAnyone) {
    service.add_match(match);
    service.add_user({.id = "user-2", .riot_ids = {standin::sample_player("Guest")}});
    record.extra = {{"mode_filter", "pending"},
                    {"captured_by", json::Object{{"kind", "user"}, {"user_id", "user-1"}}}};
    save_record();
    // The hook runs between the search and the save.
    mode_filter = [&](const auto&...) {
        must(community.logout_session());
        sign_in("user-2");
        return true;
    };
    EXPECT_EQ(must(run()), Stopped);
    // No attribution, owner or match data file may exist, neither for the user who started the run
    // nor for the one signed in at its end.
    EXPECT_THAT(folder.files(), testing::Each(testing::Not(testing::AnyOf(testing::HasSubstr("attributions"),
                                                                          testing::HasSubstr("owners"),
                                                                          testing::HasSubstr("matchdata")))));
}

TEST_F(VerificationTest, ASaveCutAnywhereEndsVerifiedWithoutLosingOtherEntries) {
    service.add_match(match);
    for (const auto mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool was_cut = true;
        // Each pass puts the fault one file operation later. The loop ends with the first run that
        // finishes before its fault is reached, so every operation of the save has been cut once.
        for (int operation = 1; was_cut; ++operation) {
            SCOPED_TRACE(operation);
            must(platform::remove_tree(library::accounts_dir(user_dir.dir)));
            must(library::save_attribution_file(user_dir, {.entries = {{"earlier", {"earlier"}}}}));
            must(library::save_owners_file(library.community_dir, {.recordings = {{"earlier", {"user-2"}}}}));
            {
                // The faults end with this block, so the checks and the repair below work on a
                // sound disk.
                const FileFaults faults(operation, mode);
                run().ignore();
                was_cut = faults.triggered();
            }
            EXPECT_EQ(library::load_owners_file(library.community_dir).recordings["earlier"].owner, "user-2");
            EXPECT_TRUE(library::load_attribution_file(user_dir).entries.contains("earlier"));

            must(library::reconcile_library_at_start(library.community_dir));
            // If the offset survived the cut, the reconciliation alone must have completed the
            // owner and the match data. Otherwise a further run has to do the work again.
            if (!offset())
                must(run());
            EXPECT_TRUE(offset());
            EXPECT_TRUE(library::load_match_data(user_dir.dir, self.puuid, match.id));
            EXPECT_EQ(library::load_owners_file(library.community_dir).recordings["r"].owner, "user-1");
        }
    }
}

} // namespace
} // namespace quorvine::account
