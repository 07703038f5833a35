/*
 * Runs one dashboard action for the signed-in user: it waits for the account's permit, checks
 * sign-in and scope, and picks the carry_out overload by the action's type.
 */
#include "account/actions/action_job.hpp"

namespace quorvine::account {

CommunityActionResult handle_community_action(AccountContext& context, std::uint64_t generation,
                                              const server::CommunityAction& action,
                                              const ReplayAccess& replays) {
    AccountState& state = *TRY(require_state(context));
    // Taken before the status is read, so that waiting for another job cannot leave this one with
    // an outdated user.
    std::unique_lock permit(state.job_permit);
    const auth::CommunitySessionState status = state.community.account_status();
    const auto* user = std::get_if<auth::SignedIn>(&status);
    if (user == nullptr)
        return fail(auth::community_error_message(auth::NotSignedIn{}));

    const ActionJob job{state, permit, generation, *user, replays};
    TRY(job.require_same_account());
    return std::visit([&](const auto& operation) { return carry_out(job, operation); }, action);
}

} // namespace quorvine::account
