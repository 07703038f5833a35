#pragma once

#include "account/actions/community_actions.hpp"

namespace quorvine::account {

namespace community = server::community;

/// One community action of a signed-in user.
struct ActionJob {
    AccountState& state;
    std::unique_lock<std::mutex>& permit;
    std::uint64_t generation = 0;
    /// As the user was when the action began.
    auth::SignedIn user;
    const ReplayAccess& replays;

    bool is_same_account() const { return generation == state.scope_generation(); }

    Result<void> require_same_account() const {
        if (!is_same_account())
            return fail("アカウントの状態が変わりました。もう一度操作してください。");
        return {};
    }
};

inline auto refuse(const auth::ApiFailure& failure) {
    return fail(auth::community_error_message(auth::Api{failure}));
}

// The user's own account; these commit whatever the service answers.
CommunityActionResult carry_out(const ActionJob& job, const community::Logout&);
CommunityActionResult carry_out(const ActionJob& job, const community::RetryOnline&);
CommunityActionResult carry_out(const ActionJob& job, const community::Search& action);
CommunityActionResult carry_out(const ActionJob& job, const community::ConfirmRiotId& action);
CommunityActionResult carry_out(const ActionJob& job, const community::SelectRiotId& action);
CommunityActionResult carry_out(const ActionJob& job, const community::RemoveRiotId& action);
CommunityActionResult carry_out(const ActionJob& job, const community::DeleteAccount& action);
CommunityActionResult carry_out(const ActionJob& job, const community::ConfirmAge&);

// One match; these take long, so they give the permit back meanwhile, and they never commit.
CommunityActionResult carry_out(const ActionJob& job, const community::ReviewMatch& action);
CommunityActionResult carry_out(const ActionJob& job, const community::ReviewVideo& action);
CommunityActionResult carry_out(const ActionJob& job, const community::TacticalTimeline& action);

// Administration; these commit only after a failure.
CommunityActionResult carry_out(const ActionJob& job, const community::AdminListInvites&);
CommunityActionResult carry_out(const ActionJob& job, const community::AdminCreateInvite& action);
CommunityActionResult carry_out(const ActionJob& job, const community::AdminRevokeInvite& action);
CommunityActionResult carry_out(const ActionJob& job, const community::AdminListAllowedEmails&);
CommunityActionResult carry_out(const ActionJob& job, const community::AdminAddAllowedEmail& action);
CommunityActionResult carry_out(const ActionJob& job, const community::AdminRemoveAllowedEmail& action);

} // namespace quorvine::account
