/*
 * Checks when the account's mode filter settles a pending recording and when it leaves it alone.
 * add() writes the filter state, the maker and the last error into a recording's record, and
 * apply() runs the filter on it with Competitive as the one wanted mode. What comes out depends on
 * who is signed in, who owns the recording, and whether match data is passed in or stored.
 */
#include "account/mode_filter.hpp"

#include "account/account_fixture.hpp"
#include "library/matches/mode_filter_state.hpp"

namespace quorvine::account {
namespace {

using enum library::RecycleOutcome;

/// Nothing here gets as far as the Recycle Bin: what is not kept is left untouched.
class ModeFilterTest : public AccountTest {
protected:
    void add(const std::string& id, const std::string& filter_state, const std::optional<std::string>& maker,
             const std::optional<std::string>& last_error = {}) {
        files.add_recording(id);
        files.edit_record(id, [&](records::MatchRecord& record) {
            record.extra[library::mode_filter_key::state] = filter_state;
            record.extra[library::mode_filter_key::last_error] = last_error;
            if (maker)
                record.extra["captured_by"] = json::to_value(core::CapturedBy(core::CapturedByUser{*maker}));
        });
    }

    library::RecycleOutcome apply(const std::string& id, const records::MatchData* match = nullptr) {
        const core::MatchMode wanted[] = {core::MatchMode::Competitive};
        return test::must(apply_account_mode_filter(context, id, wanted, match, [] { return true; }));
    }

    const records::MatchData competitive{.match_id = "match", .queue = "competitive"};
};

TEST_F(ModeFilterTest, OnlyTheUserWhoMadeARecordingDecidesOnIt) {
    add("mine", "pending", "user-1");
    add("bobs", "pending", "bob");
    add("nobodys", "pending", {});
    add("given away", "pending", "user-1");
    // Nobody is signed in yet, so even matching data for the maker's own recording settles
    // nothing.
    EXPECT_EQ(apply("mine", &competitive), Untouched);

    sign_in();
    // Ownership outweighs the maker: user-1 recorded this one, but bob owns it, so user-1 can no
    // longer decide.
    files.set_owner("given away", test::bob);
    for (const std::string id : {"bobs", "nobodys", "given away", "missing"})
        EXPECT_EQ(apply(id, &competitive), Untouched) << id;
    // No data is passed and none is stored, so the mode is unknown. The next line passes the data
    // for the same recording and it is kept.
    EXPECT_EQ(apply("mine"), Untouched);
    EXPECT_EQ(apply("mine", &competitive), Kept);
}

TEST_F(ModeFilterTest, TheStoredMatchDataDecidesOnceTheRecordingIsVerifiedAndOwned) {
    sign_in();
    add("r", "pending", "user-1");
    files.add_match_data(user, competitive);
    files.set_entry(user, test::verified_entry("r", self.puuid, "match"));
    // A verified entry and stored match data are not enough while the recording has no owner.
    EXPECT_EQ(apply("r"), Untouched);
    files.set_owner("r", user);
    EXPECT_EQ(apply("r"), Kept);
}

TEST_F(ModeFilterTest, ARecordingIsKeptOnceEveryRiotIdHasGivenUpOnIt) {
    sign_in();
    add("r", "pending", "user-1");
    records::AttributionEntry entry{.recording_id = "r"};
    // The entry outlives each call, so the accounts add up. In the third call the second Riot ID
    // is still a non-participant from the call before, and only then has neither of them anything
    // left to wait for.
    const auto apply_with = [&](const std::string& puuid, const records::AccountAttribution& account) {
        entry.accounts[puuid] = account;
        files.set_entry(user, entry);
        return apply("r");
    };
    EXPECT_EQ(apply_with(self.puuid, {records::Participant{}, records::PovPending{}}), Untouched);
    EXPECT_EQ(apply_with(second.puuid, {records::NotParticipant{}}), Untouched);
    EXPECT_EQ(apply_with(self.puuid, {records::Participant{}, records::PovMismatch{}}), Kept);
}

TEST_F(ModeFilterTest, TheSummaryCountsTheUsersFailedMoves) {
    add("retained", "kept", "user-1", "full");
    add("wanted", "kept", "user-1");
    add("a", "discard", "user-1", "locked");
    add("b", "discard", "user-1", "locked");
    add("owned", "discard", {}, "full");
    add("bobs", "discard", "bob", "other");
    EXPECT_FALSE(collect_account_mode_filter(context).generation);

    sign_in();
    // This recording names no maker, so it is the ownership that ties it to the user.
    files.set_owner("owned", user);
    const AccountModeFilterSummary summary = collect_account_mode_filter(context);
    EXPECT_EQ(summary.generation, view().generation);
    // Of the two kept recordings only "retained" carries an error, which makes the count 1.
    EXPECT_EQ(summary.retained_count, 1U);
    // The "locked" shared by two recordings is listed once, and the "other" of bob's recording is
    // left out.
    EXPECT_THAT(summary.retry_errors, testing::ElementsAre("full", "locked"));
}

} // namespace
} // namespace quorvine::account
