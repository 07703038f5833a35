/*
 * Runs one sync or one verification on the account state and then brings the local side in line
 * with the session. Without a state both return at once. The sync also updates the problem shown
 * to the user, whereas the verification only passes its outcome on.
 */
#include "account/worker_passes.hpp"

#include "account/session/commit.hpp"

namespace quorvine::account {
namespace {

// Success clears the text only while it is still the notice set here. If the notice was "A" and
// the text has since become "B", "B" stays, and the notice is forgotten either way.
void show_sync_result(AccountProblem& problem, const std::optional<auth::MatchDataError>& error) {
    if (error)
        problem.text = problem.sync_notice = sync_problem_message(*error);
    else if (std::exchange(problem.sync_notice, std::nullopt) == problem.text)
        problem.text.reset();
}

} // namespace

bool run_daily_sync(AccountContext& context) {
    if (!context.state)
        return false;
    AccountState& state = *context.state;
    const DailySyncOutcome outcome = state.daily_sync.daily_sync(state.services(), state.clock());
    if (const auto* ran = std::get_if<SyncRan>(&outcome)) {
        if (ran->session_invalid)
            commit_community_state(state).ignore();
        // The result of a Riot ID that is not selected stays unshown, unless the session itself
        // turned out to be invalid.
        if (ran->session_invalid || ran->selected)
            show_sync_result(*context.problem.lock(), ran->error);
    }
    return !std::holds_alternative<SyncNotSignedIn>(outcome);
}

Result<VerifyOutcome> run_verification_pass(AccountContext& context, const CancelCheck& abort,
                                            std::int64_t now, const ModeFilterHook& mode_filter) {
    if (!context.state)
        return VerifyOutcome::NothingDue;
    AccountState& state = *context.state;
    const VerifyOutcome outcome = TRY(verify_account_recordings(state.services(), abort, now, mode_filter));
    // The session can end during the pass, so the user is looked up afterwards and not before.
    if (!state.community.current_user_id())
        commit_community_state(state).ignore();
    return outcome;
}

} // namespace quorvine::account
