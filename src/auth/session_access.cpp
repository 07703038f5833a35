// How the manager lends its session to the rest of the application, and what it learns from the outcomes.

#include "auth/community_manager.hpp"
#include "auth/riot_id_snapshot.hpp"

#include <algorithm>

namespace quorvine::auth {

std::optional<CommitGuard> CommunityManager::begin_commit() const {
    const CommitLock commit = lock_commit();
    const Account account = account_.copy();
    const auto* signed_in = std::get_if<SignedIn>(&account.state);
    if (!signed_in || signed_in->offline_since || account.riot_ids.empty())
        return std::nullopt;
    const std::optional<ScopeSnapshot> scope = scope_->current_scope();
    if (!scope || scope->storage_key != signed_in->user_id)
        return std::nullopt;
    return CommitGuard{signed_in->user_id, account.riot_ids, scope->account_generation, signed_in->selected};
}

AuthResult<AuthorizedSession> CommunityManager::load_live_session() {
    const CommitLock commit = lock_commit();
    const std::optional<CommunityStoredSession> session = TRY(session_store_->load());
    if (!session || sign_out_if_expired(commit, *session))
        return fail(NotSignedIn{});
    return AuthorizedSession{session_epoch(), session->token};
}

std::optional<AuthorizedSession> CommunityManager::authorized_session() {
    return load_live_session().ok();
}

void CommunityManager::note_session_verified(std::uint64_t epoch, std::int64_t expires_at) {
    const std::optional<CommitLock> commit = lock_if_current(epoch);
    if (!commit)
        return;
    const std::optional<CommunityStoredSession> stored = session_store_->load().value_or(std::nullopt);
    if (!stored)
        return;
    CommunityStoredSession session = *stored;
    session.expires_at = std::max(session.expires_at, expires_at);
    session.last_server_verified_at = std::max(session.last_server_verified_at, clock_now());
    if (session != *stored)
        session_store_->save(session).ignore();

    const auto account = account_.lock();
    if (auto* signed_in = std::get_if<SignedIn>(&account->state))
        signed_in->expires_at = std::max(signed_in->expires_at, expires_at);
}

void CommunityManager::apply_api_error(std::uint64_t epoch, const ApiFailure& failure) {
    const std::optional<CommitLock> commit = lock_if_current(epoch);
    if (!commit)
        return;
    if (is_refusal(failure, Refusal::Kind::Unauthorized)) {
        sign_out(*commit, records::SignOutReason::RevokedOrExpiredRemote);
    } else if (is_refusal(failure, Refusal::Kind::AccountDeleted)) {
        const std::optional<CommunityStoredSession> stored = session_store_->load().value_or(std::nullopt);
        if (const auto user_id = stored ? stored->user_id : current_user_id())
            mark_account_deleted(*commit, *user_id);
    }
}

void CommunityManager::handle_api_error(Caller caller, std::uint64_t epoch, const ApiFailure& failure) {
    if (is_refusal(failure, Refusal::Kind::AccountDeleted)) {
        refresh_account(false).ignore();
    } else if (caller == Caller::Administrator && is_refusal(failure, Refusal::Kind::Forbidden)) {
        const std::optional<CommitLock> commit = lock_if_current(epoch);
        const auto account = account_.lock();
        if (auto* signed_in = std::get_if<SignedIn>(&account->state); signed_in && commit)
            signed_in->is_admin = false;
    } else {
        apply_api_error(epoch, failure);
    }
}

template <class Call>
auto CommunityManager::call_service(Caller caller, Call call) {
    using Outcome = AuthResult<typename std::invoke_result_t<Call, const Secret&>::value_type>;
    const AuthResult<AuthorizedSession> session = load_live_session();
    if (!session)
        return Outcome(fail(session.error()));
    auto reply = call(session->token);
    if (!reply) {
        handle_api_error(caller, session->epoch, reply.error());
        return Outcome(fail(Api{reply.error()}));
    }
    if constexpr (std::is_void_v<typename Outcome::value_type>)
        return Outcome();
    else
        return Outcome(std::move(*reply));
}

AuthResult<CommunitySessionState> CommunityManager::confirm_age() {
    TRY(call_service(Caller::User, [&](const Secret& token) { return client_.post_api_age_confirm(token); }));
    return refresh_account(true);
}

AuthResult<RiotIdCandidate> CommunityManager::search_riot_id(std::string_view riot_id) {
    return call_service(
        Caller::User, [&](const Secret& token) { return client_.post_api_riot_ids_search(token, riot_id); });
}

AuthResult<CommunitySessionState> CommunityManager::confirm_riot_id(std::string_view candidate_id,
                                                                    bool consent) {
    TRY(call_service(Caller::User, [&](const Secret& token) {
        return client_.post_api_riot_ids_confirm(token, candidate_id, consent);
    }));
    return refresh_account(true);
}

AuthResult<CommunitySessionState> CommunityManager::remove_riot_id(std::uint32_t rid) {
    TRY(call_service(Caller::User,
                     [&](const Secret& token) { return client_.delete_api_riot_id(token, rid); }));
    return refresh_account(true);
}

AuthResult<CommunitySessionState> CommunityManager::select_riot_id(std::uint32_t rid) {
    const CommitLock commit = lock_commit();
    std::optional<RiotIdSnapshot> snapshot = load_riot_id_snapshot(folder_);
    if (!snapshot)
        return fail(NotSignedIn{});
    const auto entry = std::ranges::find(snapshot->riot_ids, rid, &RegisteredRiotId::rid);
    if (entry == snapshot->riot_ids.end())
        return fail(LocalFailure{"その Riot ID は登録されていません"});
    if (!scope_->update_scope_identity(scope_identity_of(*entry)))
        return fail(NotSignedIn{});
    snapshot->selected = rid;
    save_riot_id_snapshot(folder_, *snapshot);

    const auto account = account_.lock();
    if (auto* signed_in = std::get_if<SignedIn>(&account->state))
        signed_in->selected = rid;
    return account->state;
}

AuthResult<AdminInviteList> CommunityManager::admin_list_invites() {
    return call_service(Caller::Administrator,
                        [&](const Secret& token) { return client_.get_api_admin_invites(token); });
}

AuthResult<CreatedInvite> CommunityManager::admin_create_invite(std::uint32_t seats, std::uint32_t hours,
                                                                std::string_view label) {
    return call_service(Caller::Administrator, [&](const Secret& token) {
        return client_.post_api_admin_invites(token, seats, hours, label);
    });
}

AuthResult<RevokedInvite> CommunityManager::admin_revoke_invite(std::uint64_t id) {
    return call_service(Caller::Administrator,
                        [&](const Secret& token) { return client_.post_api_admin_invite_revoke(token, id); });
}

AuthResult<AdminAllowedEmailList> CommunityManager::admin_list_allowed_emails() {
    return call_service(Caller::Administrator,
                        [&](const Secret& token) { return client_.get_api_admin_allowed_emails(token); });
}

AuthResult<AddedAllowedEmail> CommunityManager::admin_add_allowed_email(std::string_view email,
                                                                        std::string_view label) {
    return call_service(Caller::Administrator, [&](const Secret& token) {
        return client_.post_api_admin_allowed_emails(token, email, label);
    });
}

AuthResult<void> CommunityManager::admin_remove_allowed_email(std::uint64_t id) {
    return call_service(Caller::Administrator, [&](const Secret& token) {
        return client_.delete_api_admin_allowed_email(token, id);
    });
}

} // namespace quorvine::auth
