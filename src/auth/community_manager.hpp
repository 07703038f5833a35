#pragma once

#include "auth/community_client.hpp"
#include "auth/session_state.hpp"
#include "auth/session_store.hpp"
#include "platform/clock.hpp"

namespace quorvine::auth {

/// How long a session lasts without the service confirming it.
inline constexpr std::chrono::seconds offline_grace = std::chrono::hours(72);

/// A token, and the epoch with which the outcome of its call has to be reported.
struct AuthorizedSession {
    std::uint64_t epoch = 0;
    Secret token;
};

/// Who was signed in when a piece of work began. It holds no lock: before writing, take `lock_commit` and
/// compare it with the account scope.
struct CommitGuard {
    std::string user_id;
    /// Never empty.
    std::vector<RegisteredRiotId> riot_ids;
    std::uint64_t account_generation = 0;
    std::optional<std::uint32_t> selected;
};

/// Owns the signed-in state and moves the account scope with it. Any thread may call it; all but the
/// first group of operations block.
///
/// Whenever a session begins or ends the epoch advances, and an outcome obtained under an older epoch is
/// dropped. The epoch, the stored session and the scope change only under the commit lock, which is never
/// held across a call of the service.
class CommunityManager {
public:
    using CommitLock = std::unique_lock<std::mutex>;

    /// `folder` is the library's community folder.
    CommunityManager(Path folder, CommunityClient client, std::shared_ptr<SessionStore> session_store,
                     std::shared_ptr<AccountScope> scope, platform::WallClock clock = platform::utc_now);

    // Only these may be called while `lock_commit` is held.
    const CommunityClient& client() const { return client_; }
    CommunitySessionState account_status() const;
    std::optional<std::string> current_user_id() const;
    /// Empty unless signed in.
    std::vector<RegisteredRiotId> registered_riot_ids() const;
    std::optional<std::uint32_t> find_registered_riot_id(std::string_view puuid) const;
    std::uint64_t session_epoch() const { return epoch_.load(); }

    /// Keeps the account from changing, for writes that depend on who is signed in.
    [[nodiscard]] CommitLock lock_commit() const { return CommitLock(commit_lock_); }
    /// Nothing unless a user with a Riot ID is signed in and verified online.
    std::optional<CommitGuard> begin_commit() const;

    /// Ends a session that has expired or outstayed its offline grace. Asks nothing of the service.
    AuthResult<CommunitySessionState> check_session_locally();
    /// Fails only when the stored session cannot be read; a failure of the service shows in the state.
    AuthResult<CommunitySessionState> refresh_account(bool touch);
    AuthResult<CommunitySessionState> reverify_session();
    AuthResult<void> logout_session();
    /// Gives the id of the deleted user.
    AuthResult<std::string> delete_account();

    // For those who call the service themselves: take the session, then report how the call went.
    std::optional<AuthorizedSession> authorized_session();
    void note_session_verified(std::uint64_t epoch, std::int64_t expires_at);
    void apply_api_error(std::uint64_t epoch, const ApiFailure& failure);

    AuthResult<CommunitySessionState> confirm_age();
    AuthResult<RiotIdCandidate> search_riot_id(std::string_view riot_id);
    AuthResult<CommunitySessionState> confirm_riot_id(std::string_view candidate_id, bool consent);
    AuthResult<CommunitySessionState> remove_riot_id(std::uint32_t rid);
    /// Works offline too.
    AuthResult<CommunitySessionState> select_riot_id(std::uint32_t rid);

    AuthResult<AdminInviteList> admin_list_invites();
    AuthResult<CreatedInvite> admin_create_invite(std::uint32_t seats, std::uint32_t hours,
                                                  std::string_view label);
    AuthResult<RevokedInvite> admin_revoke_invite(std::uint64_t id);
    AuthResult<AdminAllowedEmailList> admin_list_allowed_emails();
    AuthResult<AddedAllowedEmail> admin_add_allowed_email(std::string_view email, std::string_view label);
    AuthResult<void> admin_remove_allowed_email(std::uint64_t id);

private:
    friend class SignInAttempt;

    struct Account {
        CommunitySessionState state;
        std::vector<RegisteredRiotId> riot_ids;
    };

    enum class Caller { User, Administrator };

    std::int64_t clock_now() const { return clock_().unix_seconds; }
    /// Nothing when the epoch has moved on.
    std::optional<CommitLock> lock_if_current(std::uint64_t epoch) const;

    AuthResult<AuthorizedSession> load_live_session();
    template <class Call>
    auto call_service(Caller caller, Call call);
    void handle_api_error(Caller caller, std::uint64_t epoch, const ApiFailure& failure);

    // The first argument shows that the commit lock is held.
    bool sign_out_if_expired(const CommitLock& commit, const CommunityStoredSession& session);
    void sign_out(const CommitLock& commit, records::SignOutReason reason);
    void mark_account_deleted(const CommitLock& commit, const std::string& user_id);
    /// False for a failure that does not end the session.
    bool end_session_if_refused(const CommitLock& commit, const ApiFailure& failure,
                                const std::string& user_id);
    void apply_me_result(const CommitLock& commit, const MeResult& me, const CommunityStoredSession& session);
    void enter_offline_grace(const CommitLock& commit, const CommunityStoredSession& session,
                             std::int64_t now);
    void set_session_state(const CommitLock& commit, CommunitySessionState state,
                           std::vector<RegisteredRiotId> riot_ids = {});

    const Path folder_;
    const CommunityClient client_;
    const std::shared_ptr<SessionStore> session_store_;
    const std::shared_ptr<AccountScope> scope_;
    const platform::WallClock clock_;

    mutable std::mutex commit_lock_;
    Guarded<Account> account_;
    std::atomic<std::uint64_t> epoch_ = 0;
};

} // namespace quorvine::auth
