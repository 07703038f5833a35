#include "account/session/login.hpp"

#include "account/session/commit.hpp"
#include "auth/sign_in.hpp"
#include "base/scope_exit.hpp"

namespace quorvine::account {
namespace {

Result<std::stop_token> claim_login_slot(AccountContext& context) {
    const auto slot = context.login_cancel.lock();
    if (*slot)
        return fail("ログインの途中です");
    return slot->emplace().get_token();
}

/// A sign-in that cannot begin now is refused with its own sentence, which does not become the account's
/// problem: nothing has gone wrong.
Result<void> refuse_unless_signed_out(const AccountState& state) {
    if (!state.cache.lock()->restored)
        return fail("セッションを確認しています。");
    if (state.community.current_user_id())
        return fail("ログイン済みです。");
    return {};
}

auth::AuthResult<void> sign_in(AccountState& state, const auth::SignInOptions& options) {
    const auth::AuthResult<auth::CommunityUser> user = auth::loopback_sign_in(state.community, options);
    const Result<void> committed = commit_community_state(state);
    if (!user)
        return fail(user.error());
    if (!committed)
        return fail(auth::LocalFailure{committed.error().message});
    return {};
}

} // namespace

Result<void> login(AccountContext& context, const OpenUrl& open_url) {
    AccountState& state = *TRY(require_state(context));
    const std::stop_token cancel = TRY(claim_login_slot(context));
    const ScopeExit free_slot([&] { context.login_cancel.set(std::nullopt); });
    // The restore holds the job permit for as long as the service takes to answer it; the dashboard hears
    // at once rather than after that wait.
    TRY(refuse_unless_signed_out(state));

    const std::lock_guard permit(state.job_permit);
    if (cancel.stop_requested())
        return {};
    TRY(refuse_unless_signed_out(state));
    const auth::AuthResult<void> outcome = sign_in(state, {.open_url = open_url, .cancel = cancel});
    if (outcome) {
        set_account_problem(context, std::nullopt);
    } else if (!std::holds_alternative<auth::Cancelled>(outcome.error())) {
        const std::string message = auth::community_error_message(outcome.error());
        set_account_problem(context, message);
        return fail(message);
    }
    return {};
}

void request_login_cancel(AccountContext& context) {
    if (std::optional<std::stop_source> source = context.login_cancel.copy())
        source->request_stop();
}

} // namespace quorvine::account
