#include "base/encoding.hpp"
#include "community/webm.hpp"
#include "e2e/community.hpp"
#include "json/json.hpp"

#include <future>

namespace quorvine::test {
namespace {

// The order of the members matters: `community` changes the environment of `profile`, and both
// must be ready when the constructor's body starts the application. They also outlive it, as
// members are destroyed in reverse.
class Account : public testing::Test {
protected:
    Account() { start(); }

    void start() {
        app.emplace(profile, community.flags());
        // The client is made from the running application, so it is replaced after each start.
        dashboard.emplace(*app);
    }

    void restart() {
        EXPECT_EQ(app->quit(), 0);
        start();
    }

    json::Value account() const { return restored_account(*dashboard); }

    Profile profile;
    Community community{profile};
    std::optional<RunningApp> app;
    std::optional<DashboardClient> dashboard;
};

TEST_F(Account, ASessionSurvivesARestartAndAnOutageButNotASignOut) {
    EXPECT_EQ(account()["state"], "logged_out");
    community.sign_in(*dashboard);
    EXPECT_EQ(account()["display_name"], "Hayate#JP1");
    EXPECT_EQ(dashboard->get("/api/auth/status")["state"], "online_verified");

    restart();
    EXPECT_EQ(account()["state"], "online_verified");

    community.service.go_offline();
    restart();
    EXPECT_EQ(account()["state"], "offline_grace");
    EXPECT_EQ(account()["display_name"], "Hayate#JP1");
    // Ending the outage is followed by an explicit retry, which brings the session back online
    // without a restart.
    community.service.clear_faults();
    EXPECT_EQ(order_community(*dashboard, {{"type", "retry_online"}}).status, 200);
    EXPECT_EQ(account()["state"], "online_verified");

    EXPECT_EQ(order_community(*dashboard, {{"type", "logout"}}).body, R"({"ok":true})");
    EXPECT_EQ(account()["state"], "logged_out");
    EXPECT_THAT(community.service.requests(), testing::Contains("POST /auth/logout"));
    // Another start shows that the sign-out also holds for the stored session.
    restart();
    EXPECT_EQ(account()["state"], "logged_out");
}

TEST_F(Account, ASignInIsRefusedOverAnOpenSessionAndWhileItIsChecked) {
    const auto refusal_of_login = [&] {
        const Reply reply = dashboard->order({{"action", "login"}, {"switch", false}});
        EXPECT_EQ(reply.status, 409);
        return must(json::parse(reply.body))["error"];
    };
    community.sign_in(*dashboard);
    EXPECT_EQ(refusal_of_login(), "ログイン済みです。");
    // The refusal is only the answer to that order and leaves no problem on the account.
    EXPECT_EQ(account()["problem"], nullptr);

    community.service.go_offline();
    restart();
    EXPECT_EQ(account()["state"], "offline_grace");
    EXPECT_EQ(refusal_of_login(), "ログイン済みです。");
    EXPECT_EQ(account()["problem"], nullptr);

    // At the next start the service takes the check of the stored session and says nothing.
    community.service.clear_faults();
    community.service.add_fault({.path = "/api/me", .delivery = standin::Delivery::Silent});
    // Counted before the restart, since the list still holds the requests of earlier starts.
    const std::size_t asked = community.service.requests().size();
    restart();
    ASSERT_TRUE(eventually([&] { return community.service.requests().size() > asked; }));
    EXPECT_EQ(refusal_of_login(), "セッションを確認しています。");
    // Read directly, because `account()` waits for `can_login` to be true and would throw here.
    const json::Value checking = dashboard->get("/api/desktop")["account"];
    EXPECT_EQ(checking["can_login"], false);
    EXPECT_EQ(checking["problem"], nullptr);
}

TEST_F(Account, AWaitingSignInCanBeCancelledAndDoesNotHoldUpQuitting) {
    // The order is answered only when the sign-in ends, so it runs on a thread of its own. Taking
    // the address proves that the browser was asked, and dropping it leaves the sign-in waiting.
    const auto begin_login = [&] {
        auto answer = std::async(std::launch::async, [&] {
            return dashboard->order({{"action", "login"}, {"switch", false}});
        });
        community.take_opened_url();
        EXPECT_EQ(account()["state"], "logging_in");
        return answer;
    };
    EXPECT_EQ(account()["state"], "logged_out");
    std::future<Reply> answer = begin_login();
    EXPECT_EQ(dashboard->order({{"action", "cancel_login"}}).status, 200);
    // The cancelled sign-in is itself answered with 200, not with an error.
    EXPECT_EQ(answer.get().status, 200);
    EXPECT_EQ(account()["state"], "logged_out");

    answer = begin_login();
    // The future comes from `std::async`, so its destructor waits for the order to return. If
    // quitting did not release the order, the test would hang here.
    EXPECT_EQ(app->quit(), 0);
}

TEST_F(Account, EveryCommunityOperationIsAnsweredOverHttp) {
    const standin::Match match =
        standin::sample_match(community.player, platform::utc_now().unix_seconds - 7200, 1);
    community.service.add_match(match);
    // "user-1" is whom `sign_in` uses by default; the admin operations below run as this user.
    community.service.set_admin("user-1", true);
    community.sign_in(*dashboard);
    // Takes the operation by value to add its type, and returns the `data` of the answer. A status
    // other than 200 is reported with the type and the body.
    const auto ask = [&](const char* type, json::Object operation = {}) -> json::Value {
        operation["type"] = type;
        const Reply reply = order_community(*dashboard, operation);
        EXPECT_EQ(reply.status, 200) << type << ": " << reply.body;
        return must(json::parse(reply.body))["data"];
    };

    ask("confirm_age");
    EXPECT_EQ(ask("review_match", {{"match_id", match.id}})["state"], "done");
    const json::Value scene = ask("tactical_timeline", {{"match_id", match.id}})["events"][0]["id"];
    // An operation with a `video` goes to an address of its own, which `order_community` chooses.
    EXPECT_EQ(ask("review_video", {{"match_id", match.id},
                                   {"scene", scene},
                                   {"video", base64_encode(standin::smallest_vp8_webm())}})["state"],
              "done");

    const standin::Player& mate = match.players[1];
    const json::Value candidate = ask("search", {{"riot_id", mate.name + '#' + mate.tag}});
    ask("confirm_riot_id", {{"candidate_id", candidate["candidate_id"]}, {"consent", true}});
    ask("select_riot_id", {{"rid", 2}});
    EXPECT_EQ(account()["display_name"], mate.name + '#' + mate.tag);
    ask("remove_riot_id", {{"rid", 2}});

    ask("admin_create_invite", {{"seats", 1}, {"hours", 1}, {"label", ""}});
    // The inner call runs first and supplies the id of the invite made above.
    ask("admin_revoke_invite", {{"id", ask("admin_list_invites")["invites"][0]["id"]}});
    ask("admin_add_allowed_email", {{"email", "a@example.com"}, {"label", ""}});
    ask("admin_remove_allowed_email", {{"id", ask("admin_list_allowed_emails")["emails"][0]["id"]}});

    // Comes last because it ends the session: the retry after it is answered with a request to log
    // in.
    ask("delete_account", {{"delete_local_cache", true}});
    EXPECT_EQ(account()["state"], "account_deleted");
    EXPECT_EQ(order_community(*dashboard, {{"type", "retry_online"}}).body,
              R"({"error":"Google でログインしてください。"})");
}

} // namespace
} // namespace quorvine::test
