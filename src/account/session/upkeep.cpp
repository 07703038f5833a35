#include "account/session/upkeep.hpp"

#include "account/session/commit.hpp"

namespace quorvine::account {
namespace {

Result<void> restore_account_session(AccountState& state) {
    if (state.cache.lock()->restored)
        return {};
    Result<void> restored = commit_after(state, state.community.reverify_session());
    state.cache.lock()->restored = true;
    return restored;
}

Result<void> restore_and_refresh(AccountState& state) {
    TRY(restore_account_session(state));
    if (!state.community.current_user_id())
        return {};
    return commit_after(state, state.community.refresh_account(true));
}

void run_reporting_failure(AccountContext& context, Result<void> (*job)(AccountState&)) {
    if (!context.state)
        return;
    const std::lock_guard permit(context.state->job_permit);
    if (const Result<void> done = job(*context.state); !done)
        set_account_problem(context, done.error().message);
}

} // namespace

void recover_account_on_start(AccountContext& context) {
    run_reporting_failure(context, restore_account_session);
}

void refresh_account_online(AccountContext& context) {
    run_reporting_failure(context, restore_and_refresh);
}

void run_account_timer_job(AccountContext& context, TimerJob job) {
    if (!context.state)
        return;
    AccountState& state = *context.state;
    const std::unique_lock permit(state.job_permit, std::try_to_lock);
    if (!permit || !state.cache.lock()->restored)
        return;

    if (job == TimerJob::LocalCheck)
        state.community.check_session_locally().ignore();
    else if (state.community.current_user_id())
        state.community.refresh_account(false).ignore();
    commit_community_state(state).ignore();
}

} // namespace quorvine::account
