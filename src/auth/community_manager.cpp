#include "auth/community_manager.hpp"

#include "auth/riot_id_snapshot.hpp"
#include "base/numbers.hpp"

#include <set>

namespace quorvine::auth {
namespace {

using records::SignOutReason;

bool is_past_grace(const CommunityStoredSession& session, std::int64_t now) {
    return saturating_sub(now, session.last_server_verified_at) > offline_grace.count();
}

bool is_offline(const CommunitySessionState& state) {
    const auto* signed_in = std::get_if<SignedIn>(&state);
    return signed_in != nullptr && signed_in->offline_since;
}

std::optional<RiotIdSnapshot> load_own_snapshot(const Path& folder, const std::string& user_id) {
    std::optional<RiotIdSnapshot> snapshot = load_riot_id_snapshot(folder);
    if (snapshot && snapshot->user_id != user_id)
        return std::nullopt;
    return snapshot;
}

auto registrations_in(const RiotIdSnapshot& snapshot) {
    std::multiset<std::pair<std::string, std::uint32_t>> registrations;
    for (const RegisteredRiotId& entry : snapshot.riot_ids)
        registrations.emplace(entry.puuid, entry.rid);
    return registrations;
}

SignedIn signed_in_with(const RiotIdSnapshot& snapshot) {
    SignedIn state{.user_id = snapshot.user_id, .user_name = snapshot.user_name};
    for (const RegisteredRiotId& entry : snapshot.riot_ids)
        state.riot_ids.push_back({entry.rid, entry.game_name, entry.tag_line, entry.region});
    if (const RegisteredRiotId* entry = snapshot.selected_entry())
        state.selected = entry->rid;
    return state;
}

/// Takes the smallest step that will do, since a new generation cuts off streams and running work.
void move_scope_online(AccountScope& scope, const RiotIdSnapshot& snapshot, bool riot_ids_changed) {
    const RegisteredRiotId* entry = snapshot.selected_entry();
    const auto identity = entry ? std::optional(scope_identity_of(*entry)) : std::nullopt;
    const std::optional<ScopeSnapshot> present = scope.current_scope();
    if (!present || !identity || present->storage_key != snapshot.user_id || riot_ids_changed)
        scope.set_scope_key_and_account(snapshot.user_id, identity);
    else if (present->identity != *identity)
        scope.update_scope_identity(*identity);
    else
        scope.mark_scope_online_if_same(*identity);
}

} // namespace

CommunityManager::CommunityManager(Path folder, CommunityClient client,
                                   std::shared_ptr<SessionStore> session_store,
                                   std::shared_ptr<AccountScope> scope, platform::WallClock clock)
    : folder_(std::move(folder)),
      client_(std::move(client)),
      session_store_(std::move(session_store)),
      scope_(std::move(scope)),
      clock_(std::move(clock)) {}

CommunitySessionState CommunityManager::account_status() const {
    return account_.lock()->state;
}

std::optional<std::string> CommunityManager::current_user_id() const {
    const auto account = account_.lock();
    const auto* signed_in = std::get_if<SignedIn>(&account->state);
    return signed_in ? std::optional(signed_in->user_id) : std::nullopt;
}

std::vector<RegisteredRiotId> CommunityManager::registered_riot_ids() const {
    return account_.lock()->riot_ids;
}

std::optional<std::uint32_t> CommunityManager::find_registered_riot_id(std::string_view puuid) const {
    for (const RegisteredRiotId& entry : registered_riot_ids())
        if (entry.puuid == puuid)
            return entry.rid;
    return std::nullopt;
}

AuthResult<CommunitySessionState> CommunityManager::check_session_locally() {
    const CommitLock commit = lock_commit();
    const std::optional<CommunityStoredSession> session = TRY(session_store_->load());
    if (session && !sign_out_if_expired(commit, *session) && is_offline(account_status()) &&
        is_past_grace(*session, clock_now()))
        sign_out(commit, SignOutReason::OfflineGraceExceeded);
    return account_status();
}

AuthResult<CommunitySessionState> CommunityManager::refresh_account(bool touch) {
    CommitLock commit = lock_commit();
    std::optional<CommunityStoredSession> session = TRY(session_store_->load());
    if (!session) {
        const CommunitySessionState state = account_status();
        if (std::holds_alternative<LoggedOut>(state) || std::holds_alternative<SignedIn>(state)) {
            scope_->set_scope_account(std::nullopt);
            set_session_state(commit, LoggedOut{});
        }
        return account_status();
    }
    if (sign_out_if_expired(commit, *session))
        return account_status();

    const std::uint64_t epoch = session_epoch();
    const std::int64_t now = clock_now();
    commit.unlock();
    const ApiResult<MeResult> me = client_.get_api_me(session->token, touch);
    commit.lock();
    if (epoch != session_epoch())
        return account_status();

    if (me) {
        session->expires_at = me->expires_at;
        session->last_server_verified_at = now;
        session_store_->save(*session).ignore();
        apply_me_result(commit, *me, *session);
    } else if (!end_session_if_refused(commit, me.error(), session->user_id)) {
        enter_offline_grace(commit, *session, now);
    }
    return account_status();
}

AuthResult<CommunitySessionState> CommunityManager::reverify_session() {
    TRY(check_session_locally());
    return refresh_account(false);
}

AuthResult<void> CommunityManager::logout_session() {
    CommitLock commit = lock_commit();
    ++epoch_;
    set_session_state(commit, LoggedOut{});
    scope_->set_scope_account(std::nullopt);
    scope_->replace_scope_state(LoggedOut{});
    const std::optional<CommunityStoredSession> session = session_store_->load().value_or(std::nullopt);
    TRY(session_store_->clear());
    commit.unlock();
    if (session)
        client_.post_auth_logout(session->token).ignore();
    return {};
}

AuthResult<std::string> CommunityManager::delete_account() {
    CommitLock commit = lock_commit();
    const std::optional<CommunityStoredSession> session = TRY(session_store_->load());
    if (!session)
        return fail(NotSignedIn{});
    ++epoch_;
    commit.unlock();
    if (const ApiResult<void> deleted = client_.delete_api_me(session->token); !deleted)
        return fail(Api{deleted.error()});

    // The account is gone whatever the epoch says, but someone who signed in meanwhile must stay.
    commit.lock();
    const std::optional<CommunityStoredSession> present = session_store_->load().value_or(std::nullopt);
    if (!present || present->user_id == session->user_id)
        mark_account_deleted(commit, session->user_id);
    return session->user_id;
}

std::optional<CommunityManager::CommitLock> CommunityManager::lock_if_current(std::uint64_t epoch) const {
    CommitLock commit = lock_commit();
    if (epoch != session_epoch())
        return std::nullopt;
    return commit;
}

bool CommunityManager::sign_out_if_expired(const CommitLock& commit, const CommunityStoredSession& session) {
    if (clock_now() < session.expires_at)
        return false;
    sign_out(commit, SignOutReason::ExpiredLocally);
    return true;
}

// The snapshot stays, so that the same user finds the selection again.
void CommunityManager::sign_out(const CommitLock& commit, SignOutReason reason) {
    ++epoch_;
    session_store_->clear().ignore();
    set_session_state(commit, SessionExpired{reason});
    scope_->replace_scope_state(SessionExpired{reason});
}

void CommunityManager::mark_account_deleted(const CommitLock& commit, const std::string& user_id) {
    ++epoch_;
    session_store_->clear().ignore();
    delete_riot_id_snapshot(folder_);
    set_session_state(commit, AccountDeleted{user_id});
    scope_->set_scope_account(std::nullopt);
}

bool CommunityManager::end_session_if_refused(const CommitLock& commit, const ApiFailure& failure,
                                              const std::string& user_id) {
    if (is_refusal(failure, Refusal::Kind::Unauthorized))
        sign_out(commit, SignOutReason::RevokedOrExpiredRemote);
    else if (is_refusal(failure, Refusal::Kind::AccountDeleted))
        mark_account_deleted(commit, user_id);
    else
        return false;
    return true;
}

void CommunityManager::apply_me_result(const CommitLock& commit, const MeResult& me,
                                       const CommunityStoredSession& session) {
    const std::optional<RiotIdSnapshot> earlier = load_own_snapshot(folder_, session.user_id);
    RiotIdSnapshot snapshot{session.user_id, me.user.name, me.riot_ids,
                            earlier ? earlier->selected : std::nullopt};
    SignedIn state = signed_in_with(snapshot);
    snapshot.selected = state.selected;
    save_riot_id_snapshot(folder_, snapshot);

    state.user_id = me.user.id;
    state.email = me.user.email;
    state.review = me.review;
    state.expires_at = me.expires_at;
    state.age_confirmed = me.age_confirmed;
    state.is_admin = me.user.is_admin;
    set_session_state(commit, std::move(state), me.riot_ids);
    move_scope_online(*scope_, snapshot,
                      !earlier || registrations_in(*earlier) != registrations_in(snapshot));
}

void CommunityManager::enter_offline_grace(const CommitLock& commit, const CommunityStoredSession& session,
                                           std::int64_t now) {
    if (is_past_grace(session, now))
        return sign_out(commit, SignOutReason::OfflineGraceExceeded);
    const RiotIdSnapshot snapshot =
        load_own_snapshot(folder_, session.user_id).value_or(RiotIdSnapshot{.user_id = session.user_id});
    SignedIn state = signed_in_with(snapshot);
    state.offline_since = session.last_server_verified_at;
    state.expires_at = session.expires_at;
    set_session_state(commit, std::move(state), snapshot.riot_ids);

    if (const RegisteredRiotId* entry = snapshot.selected_entry())
        scope_->enter_offline_scope(session.user_id, scope_identity_of(*entry),
                                    session.last_server_verified_at);
    else
        scope_->set_scope_key_and_account(session.user_id, std::nullopt);
}

void CommunityManager::set_session_state(const CommitLock&, CommunitySessionState state,
                                         std::vector<RegisteredRiotId> riot_ids) {
    account_.set({std::move(state), std::move(riot_ids)});
}

} // namespace quorvine::auth
