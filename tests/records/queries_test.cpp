/*
 * Pins down when a recording counts as belonging to an account and to a match. The attribution
 * tests build one confirmed entry, spoil one condition at a time, and ask the query functions what
 * still holds. The match test probes the time window and the map name at their exact edges. All of
 * it is plain data in and an answer out, with no server involved.
 */
#include "records/attribution_queries.hpp"
#include "records/match_data.hpp"
#include "support/testing.hpp"

namespace quorvine::records {
namespace {

constexpr auto community = AttributionAuthority::Community;

// 7.5 is the offset that committed_pov_offset later returns. The participant id "m" has to equal
// the confirmed match id in confirmed_entry, or nothing counts as verified.
AccountAttribution verified(std::uint64_t matched_events, std::optional<double> residual) {
    return {Participant{"m"}, PovVerified{7.5, matched_events, 8, residual}};
}

AttributionEntry confirmed_entry(AccountAttribution ours) {
    return {.match_link = {.confirmed_match_id = "m", .status = MatchLinkStatus::Confirmed},
            .accounts = {{"ours", std::move(ours)}}};
}

TEST(Attribution, OnlyTheClearlyBestPointOfViewIsVerified) {
    // More matched events win whatever the residual: 5 at 0.01 loses to 6 at 0.30. With equal
    // events the residual must be clearly lower: a gap of 0.06 decides, one of 0.04 does not, and
    // a missing residual leaves no winner.
    const std::pair<AccountAttribution, std::optional<std::string>> rivals[] = {
        {verified(5, 0.01), "ours"},       {verified(6, 0.36), "ours"},
        {verified(6, 0.34), std::nullopt}, {verified(6, {}), std::nullopt},
        {verified(7, 0.9), "rival"},       {{Participant{"m"}, PovMismatch{9}}, "ours"},
    };
    for (const auto& [rival, winner] : rivals) {
        AttributionEntry entry = confirmed_entry(verified(6, 0.30));
        entry.accounts["rival"] = rival;
        const std::optional<VerifiedAccount> account = first_verified_account(entry, community);
        EXPECT_EQ(account ? std::optional(account->puuid) : std::nullopt, winner);
    }
}

TEST(Attribution, AnOffsetNeedsTheConfirmedMatchTheAuthorityAndACommit) {
    AttributionEntry entry = confirmed_entry(verified(6, {}));
    EXPECT_EQ(committed_pov_offset(entry, "ours", community), 7.5);
    EXPECT_FALSE(has_verified_pov(entry, "ours", AttributionAuthority::Rso));

    entry.commit_state = CommitState::Tentative;
    EXPECT_FALSE(has_verified_pov(entry, "ours", community));
    EXPECT_FALSE(first_verified_account(entry, community));
    EXPECT_TRUE(first_verified_account_any(entry, community));

    entry.match_link.confirmed_match_id = "another";
    EXPECT_FALSE(first_verified_account_any(entry, community));
}

TEST(Attribution, IsPendingUntilAFinalAnswer) {
    const std::pair<AccountAttribution, bool> cases[] = {
        {{}, true},
        {{Participant{}}, true},
        {{MatchNotFound{}}, true},
        {{TransientError{}}, true},
        {{Participant{}, PovMismatch{}}, false},
        {{NotParticipant{}}, false},
        {{NotFoundExhausted{}}, false},
    };
    // An account without an entry is pending too, whatever the others have reached.
    for (const auto& [account, pending] : cases) {
        EXPECT_EQ(is_verification_pending(confirmed_entry(account), "ours", community), pending);
        EXPECT_TRUE(is_verification_pending(confirmed_entry(account), "stranger", community));
    }
}

TEST(MatchData, ARecordingOverlapsWithinFiveMinutesOnTheSameMap) {
    // The window opens at 1000 - 300 = 700. It closes at 1400, as 99.5 seconds count as 100. A
    // blank or absent map rules nothing out.
    MatchData match{.map = "Split", .game_start = 1000, .game_length_sec = 99.5};
    EXPECT_TRUE(recording_overlaps_match(0, 700, "/Game/Maps/Bonsai/Bonsai", match));
    EXPECT_FALSE(recording_overlaps_match(0, 699, {}, match));
    EXPECT_TRUE(recording_overlaps_match(1400, 0, " ", match));
    EXPECT_FALSE(recording_overlaps_match(1401, {}, {}, match));
    EXPECT_FALSE(recording_overlaps_match(1000, {}, "Ascent", match));

    // The length fits no 64-bit integer, so the end of the window must saturate instead of
    // overflowing.
    match.game_length_sec = 1e300;
    EXPECT_TRUE(recording_overlaps_match(INT64_MAX, {}, {}, match));
}

} // namespace
} // namespace quorvine::records
