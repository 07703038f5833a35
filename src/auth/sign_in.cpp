#include "auth/sign_in.hpp"

#include "auth/callback_listener.hpp"
#include "auth/login_url.hpp"
#include "auth/riot_id_snapshot.hpp"

namespace quorvine::auth {

/// Writes only while its epoch is the current one, so it never undoes what overtook it.
class SignInAttempt {
public:
    SignInAttempt(CommunityManager& manager, const SignInOptions& options)
        : manager_(manager), options_(options) {
        const CommitLock commit = manager_.lock_commit();
        epoch_ = ++manager_.epoch_;
    }

    AuthResult<CommunityUser> run() {
        const Result<SignInSecrets> secrets = SignInSecrets::create();
        if (!secrets)
            return fail(LocalFailure{secrets.error().message});
        CallbackListener listener = TRY(CallbackListener::start());
        set_state(LoggingIn{});
        AuthResult<CommunityUser> user = sign_in(std::move(listener), *secrets);
        if (!user)
            set_state(LoggedOut{});
        return user;
    }

private:
    using CommitLock = CommunityManager::CommitLock;

    AuthResult<CommunityUser> sign_in(CallbackListener listener, const SignInSecrets& secrets) {
        const CommunityClient& client = manager_.client();
        const Secret code = TRY(obtain_code(std::move(listener), secrets));
        const ApiResult<ExchangeResult> exchange = client.post_auth_exchange(code, secrets.verifier);
        const CommunityStoredSession session = TRY(store_session(exchange));
        TRY(apply_profile(client.get_api_me(session.token, true), session, exchange->user));
        return exchange->user;
    }

    AuthResult<Secret> obtain_code(CallbackListener listener, const SignInSecrets& secrets) const {
        const std::string url =
            login_url(manager_.client().base_url(), secrets.state, pkce_challenge(secrets.verifier.reveal()),
                      listener.port(), options_.switch_account);
        if (const Result<void> opened = options_.open_url(url); !opened)
            return fail(BrowserFailure{opened.error().message});
        const auto deadline = std::chrono::steady_clock::now() + options_.time_limit;
        return std::move(listener).wait_for_callback(secrets.state, deadline, options_.cancel);
    }

    AuthResult<CommunityStoredSession> store_session(const ApiResult<ExchangeResult>& exchange) {
        const std::optional<CommitLock> commit = manager_.lock_if_current(epoch_);
        if (!commit || options_.cancel.stop_requested())
            return fail(Cancelled{});
        if (!exchange)
            return fail(Api{exchange.error()});
        const CommunityStoredSession session{exchange->session_token, exchange->user.id, exchange->expires_at,
                                             manager_.clock_now()};
        if (const auto snapshot = load_riot_id_snapshot(manager_.folder_);
            snapshot && snapshot->user_id != session.user_id)
            delete_riot_id_snapshot(manager_.folder_);
        TRY(manager_.session_store_->save(session));
        return session;
    }

    AuthResult<void> apply_profile(const ApiResult<MeResult>& me, const CommunityStoredSession& session,
                                   const CommunityUser& user) {
        const std::optional<CommitLock> commit = manager_.lock_if_current(epoch_);
        if (!commit)
            return fail(Cancelled{});
        if (options_.cancel.stop_requested()) {
            ++manager_.epoch_; // the stored session may have been lent out already
            manager_.session_store_->clear().ignore();
            manager_.set_session_state(*commit, LoggedOut{});
            return fail(Cancelled{});
        }
        if (me)
            manager_.apply_me_result(*commit, *me, session);
        else if (manager_.end_session_if_refused(*commit, me.error(), user.id))
            return fail(Api{me.error()});
        else // the session is good, and the next refresh brings the rest
            manager_.set_session_state(
                *commit,
                SignedIn{.user_id = user.id, .user_name = user.name, .expires_at = session.expires_at});
        return {};
    }

    void set_state(CommunitySessionState state) {
        if (const std::optional<CommitLock> commit = manager_.lock_if_current(epoch_))
            manager_.set_session_state(*commit, std::move(state));
    }

    CommunityManager& manager_;
    const SignInOptions& options_;
    std::uint64_t epoch_ = 0;
};

AuthResult<CommunityUser> loopback_sign_in(CommunityManager& manager, const SignInOptions& options) {
    return SignInAttempt(manager, options).run();
}

} // namespace quorvine::auth
