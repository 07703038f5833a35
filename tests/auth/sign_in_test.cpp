/*
 * Runs the browser sign-in end to end over loopback, after testing the login URL, the callback
 * answers and the listener on their own. `attempt` starts the sign-in, which hands the login URL
 * to `open_url`; a second thread then plays the browser and brings the callback to the port named
 * in that URL. The sign-in goes on to exchange the code at /auth/exchange and to ask /api/me for
 * the profile. Failures are checked for two things: the error returned and that no session, scope
 * or state stays behind.
 */
#include "auth/sign_in.hpp"

#include "auth/callback_listener.hpp"
#include "auth/fixture.hpp"
#include "auth/login_url.hpp"
#include "auth/riot_id_snapshot.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "community/browser.hpp"
#include "platform/thread.hpp"

namespace quorvine::auth {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using standin::send_to_loopback;
using test::must;
using State = CommunitySessionState;

// The verifier and its challenge are the example pair of the standard. Query values are escaped
// strictly, so `_` becomes %5F and `-` becomes %2D although a URL could carry both as they are.
TEST(LoginUrl, CarriesTheChallengeOfRfc7636) {
    EXPECT_EQ(
        login_url("https://host/v1", "a_b", pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                  5000, false),
        "https://host/v1/auth/login?state=a%5Fb&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw%2DcM&code_challenge_method=S256&port=5000");
}

// Expects a failed outcome to hold a CallbackError; std::get throws on any other error.
std::string describe(const CallbackOutcome& outcome) {
    if (outcome)
        return fmt::format("code {}", outcome->reveal());
    const auto& [error, description] = std::get<CallbackError>(outcome.error());
    return fmt::format("error {}, {}", error, description.value_or("none"));
}

TEST(CallbackAnswer, OnlyAProperRequestWithTheRightStateEndsTheWait) {
    // An empty `outcome` means that the request is answered but the wait goes on. The default
    // headers end with the blank line that completes a request.
    struct Case {
        std::string line;
        std::string status;
        std::string part;
        std::string outcome;
        std::string headers = "Host: 127.0.0.1:80\r\n\r\n";
    };
    // In a query `+` stands for a space and %2B for a plus sign, so the code arrives as "a b+".
    const std::string good = "GET /callback?state=s&otc=a+b%2B";
    // An empty `error` does not count as one, so the code still wins. A request without its
    // closing blank line gets 400, and a foreign or absent Host gets 403, which keeps pages under
    // other names from reaching the listener. The state is compared with regard to case: "S" is
    // not "s".
    const Case cases[] = {
        {good, "200 OK", "Content-Length: 431", "code a b+"},
        {good + "&error=", "200 OK", "ログイン完了", "code a b+", "Host: \xff\r\nhost: LocalHost:80\r\n\r\n"},
        {good + "&error=e&error_description=", "200 OK", "Content-Length: 473", "error e, none"},
        {good, "400 Bad Request", "\r\n\r\nBad Request", {}, "Host: 127.0.0.1:80\r\n"},
        {good, "403 Forbidden", "\r\n\r\nForbidden", {}, "Host: rebound.test:80\r\n\r\n"},
        {good, "403 Forbidden", "", {}, "\r\n"},
        {"HEAD /callback?state=s&otc=a", "405 Method Not Allowed", "Connection: close\r\nAllow: GET\r\n"},
        {"GET /callback/?state=s&otc=a", "404 Not Found"},
        {"GET /callback", "400 Bad Request", "Content-Length: 304"},
        {"GET /callback?state=S&error=e", "400 Bad Request", "無効な認証コールバックです"},
        {"GET /callback?state=s&otc=", "400 Bad Request", "Missing otc or error parameter"},
    };
    for (const Case& row : cases) {
        const CallbackAnswer answer =
            answer_callback_request(row.line + " HTTP/1.1\r\n" + row.headers, 80, "s");
        EXPECT_THAT(answer.response, AllOf(StartsWith("HTTP/1.1 " + row.status), HasSubstr(row.part)));
        EXPECT_EQ(answer.outcome ? describe(*answer.outcome) : "", row.outcome) << row.line;
    }
}

TEST(CallbackListener, DropsAPeerThatSaysNothing) {
    CallbackListener listener = must(CallbackListener::start(50ms));
    std::stop_source cancel;
    // The port is copied into the closure here because the listener is moved from below, while
    // this thread may still be running.
    const platform::Thread peer = must(platform::Thread::start("peer", [&, port = listener.port()] {
        // The peer sends half a request line and is dropped without an answer after the listener's
        // 50 ms. The wait must survive that and end through the cancellation that follows.
        EXPECT_EQ(send_to_loopback(port, "GET /callb", true).ok(), "");
        cancel.request_stop();
    }));
    const auto outcome = std::move(listener).wait_for_callback("s", std::chrono::steady_clock::now() + 2min,
                                                               cancel.get_token());
    EXPECT_EQ(failure_of(outcome), AuthError(Cancelled{}));
}

class SignIn : public ManagerFixture {
protected:
    /// `browse` plays the browser, on a thread of its own.
    AuthResult<CommunityUser> attempt(const std::function<void()>& browse,
                                      std::chrono::milliseconds time_limit = 2min) {
        // Declared outside the callback because `open_url` returns while the browser is still at
        // work.
        platform::Thread browser;
        // A stop source that was triggered stays so; without a fresh one, an attempt after a
        // cancelled one would end at once.
        cancel = {};
        const auto open_url = [&](const std::string& opened) -> Result<void> {
            EXPECT_EQ(manager->account_status(), State(LoggingIn{}));
            // Written before the thread starts, so the browser can read it without a lock.
            url = opened;
            browser = TRY(platform::Thread::start("browser", browse));
            return {};
        };
        return loopback_sign_in(*manager, {open_url, cancel.get_token(), time_limit});
    }

    // `url` is read when the action runs, not when it is made, so an action can be prepared before
    // there is a login URL.
    std::function<void()> click(const std::string& choice) {
        return [this, choice] {
            EXPECT_THAT(must(standin::visit_login_page(config, url + "&" + choice)),
                        StartsWith("HTTP/1.1 200"));
        };
    }

    std::uint16_t port() const {
        return parse_integer<std::uint16_t>(http::query_value(url, "port").value()).value();
    }

    void expect_nothing_left() const {
        EXPECT_EQ(manager->account_status(), State(LoggedOut{}));
        EXPECT_EQ(store->session.copy(), std::nullopt);
        EXPECT_FALSE(scope->current_scope());
    }

    // Built before `url` is initialised, which is harmless as the closure holds `this` and touches
    // `url` later.
    const std::function<void()> approve = click("user=" + user.id);
    std::stop_source cancel;
    std::string url;
};

TEST_F(SignIn, LeadsToASessionThatOutlastsARestart) {
    const auto credentials = std::make_shared<CredentialSessionStore>(scratch_credential_name());
    restart(credentials);
    EXPECT_EQ(must(attempt(approve)).id, user.id);
    EXPECT_THAT(url, EndsWith("&prompt=select_account"));
    EXPECT_EQ(scope->current_scope().value().identity.display_name, "Main#JP1");
    const State state = manager->account_status();

    // A new store object under the same name, so the session can come from nowhere but the
    // credential.
    restart(std::make_shared<CredentialSessionStore>(scratch_credential_name()));
    EXPECT_EQ(must(manager->reverify_session()), state);
    const std::string token(manager->authorized_session().value().token.reveal());
    // The token belongs in the credential alone; no file in the scratch folder may contain it.
    for (const std::string& file : scratch.files())
        EXPECT_THAT(scratch.read(file), Not(HasSubstr(token))) << file;

    must(manager->logout_session());
    EXPECT_EQ(must(credentials->load()), std::nullopt);
}

TEST_F(SignIn, OutlastsJunkAndAWrongState) {
    EXPECT_TRUE(attempt([&] {
        const std::string forged =
            fmt::format("GET /callback?state=guess&error=e HTTP/1.1\r\nHost: localhost:{}\r\n\r\n", port());
        // An empty request, bytes that are not HTTP and a callback with a guessed state each get
        // 400, and the listener keeps waiting. The forged one carries an error, which would end
        // the sign-in if the state were not checked first.
        for (const std::string& bytes : {std::string(), std::string("\x16\x03\x01junk"), forged})
            EXPECT_THAT(must(send_to_loopback(port(), bytes)), StartsWith("HTTP/1.1 400"));
        // A request line of this length is cut off without an answer. The genuine callback after
        // it still succeeds.
        EXPECT_EQ(must(send_to_loopback(port(), "GET /" + std::string(20'000, 'a'))), "");
        approve();
    }));
}

TEST_F(SignIn, EndsWithoutATraceWhenTheBrowserBringsNoCode) {
    EXPECT_EQ(failure_of(attempt([&] { cancel.request_stop(); })), AuthError(Cancelled{}));
    expect_nothing_left();
    // The port of the finished attempt no longer takes connections, so the listener is gone with
    // it.
    EXPECT_FALSE(send_to_loopback(port(), ""));

    // The browser does nothing here, so the time limit ends the wait, with an error distinct from
    // a cancellation.
    EXPECT_EQ(failure_of(attempt([] {}, 20ms)), AuthError(TimedOut{}));
    expect_nothing_left();

    // Both refusals travel through the callback, whose page is answered with 200 even so; the
    // messages tell a declined login from a user without permission.
    EXPECT_THAT(community_error_message(failure_of(attempt(click("deny=access_denied"))).value()),
                StartsWith("Google ログインを完了できませんでした。"));
    EXPECT_THAT(community_error_message(failure_of(attempt(click("user=stranger"))).value()),
                StartsWith("登録の許可を確認できませんでした。"));
    expect_nothing_left();

    const SignInOptions no_browser{[](const std::string&) -> Result<void> { return fail("none"); }};
    EXPECT_EQ(failure_of(loopback_sign_in(*manager, no_browser)), AuthError(BrowserFailure{"none"}));
    expect_nothing_left();
}

TEST_F(SignIn, ACodeIssuedForAnotherVerifierIsWorthless) {
    // The added parameter makes the service tie the code to another challenge, so the verifier
    // held by this sign-in does not match at the exchange.
    EXPECT_EQ(failure_of(attempt(click("user=" + user.id + "&code_challenge=other"))),
              AuthError(Api{invalid_request("invalid_grant")}));
    expect_nothing_left();
}

TEST_F(SignIn, CanBeCancelledOrOvertakenDuringEitherCall) {
    // The sign-in can be stopped by its token or overtaken by a logout. Either must win over a
    // good reply to either call, including /api/me, when the exchange has already yielded a
    // session.
    const std::function<void()> interruptions[] = {[&] { cancel.request_stop(); },
                                                   [&] { must(manager->logout_session()); }};
    for (const char* path : {"/auth/exchange", "/api/me"}) {
        for (const auto& interrupt : interruptions) {
            meanwhile = {path, interrupt};
            EXPECT_EQ(failure_of(attempt(approve)), AuthError(Cancelled{})) << path;
            expect_nothing_left();
        }
    }
    // Here a whole new sign-in takes over during the exchange. The older attempt must fail without
    // touching the session that replaced it.
    meanwhile = {"/auth/exchange", [&] {
                     must(manager->logout_session());
                     sign_in();
                 }};
    EXPECT_FALSE(attempt(approve));
    EXPECT_EQ(manager->current_user_id(), user.id);
}

TEST_F(SignIn, StandsWithoutTheProfileUnlessTheSessionIsRefused) {
    // Left by a different user. It has to go even though no new profile arrives to replace it.
    save_riot_id_snapshot(folder, {.user_id = "earlier user"});
    service.add_fault({.path = "/api/me", .times = 1});
    must(attempt(approve));
    // Without the profile the account has the ID, name and expiry; the remaining fields keep their
    // defaults.
    EXPECT_EQ(signed_in(), (SignedIn{.user_id = user.id,
                                     .user_name = user.name,
                                     .expires_at = store->session.copy().value().expires_at}));
    EXPECT_FALSE(load_riot_id_snapshot(folder));

    // A 401 says that the new session itself is refused, so unlike the fault above it ends the
    // sign-in and clears the store.
    service.add_fault({.path = "/api/me", .status = 401});
    EXPECT_FALSE(attempt(approve));
    EXPECT_EQ(manager->account_status(),
              State(SessionExpired{records::SignOutReason::RevokedOrExpiredRemote}));
    EXPECT_EQ(store->session.copy(), std::nullopt);
}

TEST_F(SignIn, FailsWhenTheSessionCannotBeStored) {
    store->is_broken = true;
    EXPECT_TRUE(std::holds_alternative<LocalFailure>(failure_of(attempt(approve)).value()));
    expect_nothing_left();
}

} // namespace
} // namespace quorvine::auth
