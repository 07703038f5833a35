/*
 * Builds the account side of the application and gives the rest of the program its entry points to
 * it. When the client cannot be created, the context carries a problem text and no state. The
 * functions that read the state check for that and then fail, name no user or return an empty
 * lock.
 */
#include "account/account_context.hpp"

#include "base/log.hpp"
#include "base/text.hpp"
#include "library/accounts/reconcile.hpp"

namespace quorvine::account {

AccountContext new_account_state(AccountSetup setup) {
    const library::Library library =
        library::new_library(std::move(setup.library_root), std::make_shared<auth::AccountScope>());
    auth::AuthResult<auth::CommunityClient> client = auth::CommunityClient::create(std::move(setup.client));
    if (!client)
        return {.library = library,
                .problem = Guarded(AccountProblem{.text = auth::community_error_message(client.error())})};

    // This runs before the AccountState exists, so the community manager starts on a folder
    // already repaired. A failed repair is only logged, and the start goes on.
    if (const Result<void> repaired = library::reconcile_library_at_start(library.community_dir); !repaired)
        log_line("コミュニティ領域の起動時復旧に失敗: {}", repaired.error());
    return {.library = library,
            .state = std::make_unique<AccountState>(library, std::move(*client),
                                                    std::move(setup.session_store), setup.clock)};
}

// The manager is given the library's own account scope, the one whose generation
// scope_generation() reads.
AccountState::AccountState(const library::Library& store, auth::CommunityClient client,
                           std::shared_ptr<auth::SessionStore> session_store,
                           const platform::WallClock& wall_clock)
    : library(store),
      clock(wall_clock),
      community(store.community_dir, std::move(client), std::move(session_store), store.account_scope,
                wall_clock) {}

Result<AccountState*> require_state(const AccountContext& context) {
    if (!context.state)
        return fail("Google ログインを開始できません。");
    return context.state.get();
}

void set_account_problem(AccountContext& context, std::optional<std::string> text) {
    // Only the text changes, and nullopt clears it; sync_notice stays as the daily sync left it.
    context.problem.lock()->text = std::move(text);
}

std::optional<std::string> signed_in_user_id(const AccountContext& context) {
    return context.state ? context.state->community.current_user_id() : std::nullopt;
}

core::CapturedBy captured_by_hook(const AccountContext& context) {
    const std::optional<std::string> user_id = signed_in_user_id(context);
    // An id of blanks alone counts as logged out, but an accepted id is recorded untrimmed.
    if (user_id && !trim(*user_id).empty())
        return core::CapturedByUser{*user_id};
    return core::CapturedLoggedOut{};
}

auth::CommunityManager::CommitLock lock_attributions(const AccountContext& context) {
    return context.state ? context.state->community.lock_commit() : auth::CommunityManager::CommitLock();
}

} // namespace quorvine::account
