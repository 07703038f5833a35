#include "account/account_fixture.hpp"
#include "account/session/login.hpp"
#include "account/worker_passes.hpp"
#include "base/channel.hpp"
#include "community/browser.hpp"
#include "support/fault_sweep.hpp"

namespace quorvine::account {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::Key;
using State = AccountViewState;

const std::string unknown_state = "ログインの状態を確認できませんでした。";

class SessionTest : public AccountTest {
protected:
    /// Returns once the browser has been asked to open the login page.
    std::future<std::string> begin_login() {
        // login() does not return before the page has been answered or the login cancelled, so on
        // the test's own thread it would block the click that is to end it.
        auto answer = std::async(std::launch::async, [this] {
            return error_of(login(context, [this](const std::string& url) -> Result<void> {
                opened.send(url);
                return {};
            }));
        });
        // Waiting for the URL makes sure that click() never uses the address of an earlier login.
        // The time limit turns a browser request that never comes into a failure instead of a
        // hang.
        login_url = opened.receive_for(2min).value();
        return answer;
    }

    void click(const std::string& choice) {
        // The choice is appended with "&", so the login URL must already carry a query.
        must(standin::visit_login_page(service.in_process_config(), login_url + "&" + choice));
    }

    bool has_user_folder() const { return platform::path_exists(files.user_dir(user).dir); }
    records::OwnersFile owners() const { return must(library::read_owners_file(files.store.community_dir)); }

    // The login thread sends into this channel and the test thread receives; login_url itself is
    // touched by the test thread alone.
    Channel<std::string> opened;
    std::string login_url;
};

TEST_F(SessionTest, WithoutAServiceAddressNothingHappens) {
    AccountContext inert = new_account_state({files.store.root, {}, store});
    recover_account_on_start(inert);
    refresh_account_online(inert);
    run_account_timer_job(inert, TimerJob::ServerRefresh);
    EXPECT_FALSE(run_daily_sync(inert));
    EXPECT_EQ(must(run_verification_pass(inert, never_cancelled, 0, {})), VerifyOutcome::NothingDue);
    // The empty callback is never reached, because login is refused before a browser is needed.
    EXPECT_EQ(error_of(login(inert, {})), "Google ログインを開始できません。");
    EXPECT_EQ(json::to_value(build_account_view(inert)), must(json::parse(R"({
        "kind": "community", "state": "logged_out", "display_name": null, "generation": 0, "can_login": false,
        "problem": "Google ログインの接続先が正しくありません。", "user_name": null, "email": null,
        "riot_ids": [], "selected": null, "offline_since": null, "reason": null, "age_confirmed": false,
        "review_enabled": false, "is_admin": false})")));
}

TEST_F(SessionTest, TheStoredSessionIsRestoredOnceAndBeforeAnythingElse) {
    store->session.set(service.open_session("user-1"));
    // The local check does not restore the session: no request has gone out, and login is still
    // refused because the stored session has not been looked at.
    run_account_timer_job(context, TimerJob::LocalCheck);
    EXPECT_EQ(error_of(login(context, {})), "セッションを確認しています。");
    EXPECT_FALSE(view().can_login || view().problem);
    EXPECT_THAT(service.requests(), testing::IsEmpty());

    // The refresh has to restore the session first. The recovery after it finds that done and adds
    // no request, which keeps the count at 2.
    refresh_account_online(context);
    recover_account_on_start(context);
    EXPECT_EQ(service.requests().size(), 2U); // the restore, and the refresh itself
    EXPECT_EQ(view().state, State::OnlineVerified);
    EXPECT_EQ(view().display_name, "Hayate#JP1");
    EXPECT_TRUE(view().can_login && view().review_enabled && view().is_admin);
    EXPECT_EQ(captured_by_hook(context), core::CapturedBy(core::CapturedByUser{"user-1"}));

    // Until the commit, the cached user is not shown under the new generation.
    must(state.community.select_riot_id(2));
    EXPECT_EQ(view().state, State::LoggedOut);
    must(commit_community_state(state));
    EXPECT_EQ(view().display_name, "Second#JP1");
}

TEST_F(SessionTest, AStoreThatCannotBeReadIsAProblemButSignInIsOffered) {
    store->is_broken = true;
    recover_account_on_start(context);
    EXPECT_EQ(view().problem, unknown_state);
    EXPECT_TRUE(view().can_login);
}

TEST_F(SessionTest, TheTimersFollowTheSessionOfflineAndToItsEnd) {
    sign_in();
    service.go_offline();
    // The hook fires inside the service call of the refresh below, so its own tick arrives while
    // that job is still running.
    during_next_call([this] { run_account_timer_job(context, TimerJob::ServerRefresh); });
    run_account_timer_job(context, TimerJob::ServerRefresh);
    EXPECT_EQ(service.requests().size(), 2U) << "a tick during another job is skipped";
    EXPECT_EQ(view().state, State::OfflineGrace);
    EXPECT_EQ(view().offline_since, now.unix_seconds);

    // One second past the grace period is enough to end the session by the clock alone. The
    // request count stays at 2, even after the server refresh.
    now = now + auth::offline_grace + 1s;
    run_account_timer_job(context, TimerJob::LocalCheck);
    run_account_timer_job(context, TimerJob::ServerRefresh);
    EXPECT_EQ(service.requests().size(), 2U);
    EXPECT_EQ(view().state, State::SessionExpired);
    EXPECT_EQ(view().reason, records::SignOutReason::OfflineGraceExceeded);
    EXPECT_FALSE(view().user_name || view().problem);
    EXPECT_EQ(captured_by_hook(context), core::CapturedBy(core::CapturedLoggedOut{}));
}

TEST_F(SessionTest, ASignInMayBeRefusedOrCancelledBeforeItSucceeds) {
    recover_account_on_start(context);
    std::future<std::string> answer = begin_login();
    EXPECT_EQ(view().state, State::LoggingIn);
    EXPECT_EQ(error_of(login(context, {})), "ログインの途中です");
    click("deny=invite_invalid");
    const std::string refusal = answer.get();
    EXPECT_THAT(refusal, testing::StartsWith("登録の許可を確認できませんでした。"));

    answer = begin_login();
    request_login_cancel(context);
    // A cancelled login is no error, and it leaves the refusal of the earlier attempt on view.
    EXPECT_EQ(answer.get(), "(no error)");
    EXPECT_EQ(view().state, State::LoggedOut);
    EXPECT_EQ(view().problem, refusal);

    answer = begin_login();
    click("user=user-1");
    EXPECT_EQ(answer.get(), "(no error)");
    EXPECT_EQ(view().state, State::OnlineVerified);
    EXPECT_FALSE(view().problem);
    EXPECT_EQ(error_of(login(context, {})), "ログイン済みです。");
    // The refusal to log in twice goes to the caller only and is not recorded as the account's
    // problem.
    EXPECT_FALSE(view().problem);
}

TEST_F(SessionTest, TheSyncTakesAwayOnlyItsOwnProblemAndOnlyForTheSelectedRiotId) {
    EXPECT_FALSE(run_daily_sync(context));
    sign_in();
    const auto sync_next_day = [this] {
        // The sync runs once a day, so the clock has to move a full day for it to run again.
        now = now + 24h;
        EXPECT_TRUE(run_daily_sync(context));
        return view().problem.value_or("");
    };
    // The fault is used up by one request, so the next sync succeeds without further setup.
    service.add_fault({.path = "/api/stored-matches", .times = 1});
    EXPECT_THAT(sync_next_day(), testing::StartsWith("試合データをサーバーから取得できませんでした。"));
    // The reset allows another sync on the same day. It takes the other Riot ID, whose success
    // says nothing about the selected one, so the problem has to stay.
    state.daily_sync.reset_daily_sync();
    EXPECT_TRUE(run_daily_sync(context)); // the other Riot ID, which succeeds
    EXPECT_TRUE(view().problem);
    EXPECT_EQ(sync_next_day(), "");

    service.add_fault({.path = "/api/stored-matches", .times = 1});
    sync_next_day();
    // This replaces the sync's own message. The successful sync that follows must not clear a
    // problem it did not set.
    set_account_problem(context, "another");
    EXPECT_EQ(sync_next_day(), "another");

    service.revoke_sessions();
    EXPECT_EQ(sync_next_day(), "ログインの期限が切れました。もう一度ログインしてください。");
    EXPECT_EQ(view().state, State::SessionExpired);
}

TEST_F(SessionTest, TheSyncBlamesTheDiskOrTheConnectionWhicheverFailed) {
    sign_in();
    const auto sync_next_day = [this] {
        now = now + 24h;
        EXPECT_TRUE(run_daily_sync(context));
        return view().problem.value_or("");
    };
    std::string problem;
    {
        // The faults last until the end of this block, so the sync after it meets a working disk
        // and fails only by the service fault.
        const platform::FileFaults refused_flushes(1, platform::FileFaults::Mode::ForGood,
                                                   platform::FileFaults::Target::FailedFlushes);
        problem = sync_next_day();
    }
    // The disk's refusal is told in its own words, which the player meets wherever a save was refused.
    EXPECT_THAT(problem, testing::StartsWith("試合データのキャッシュを読み書きできません（ディスク）: "));
    EXPECT_THAT(problem, testing::HasSubstr(platform::content_refused));
    // The word excluded here means "connection": a disk failure must not send the player to check
    // the network.
    EXPECT_THAT(problem, testing::Not(testing::HasSubstr("接続")));

    service.add_fault({.path = "/api/stored-matches", .times = 1});
    EXPECT_EQ(sync_next_day(),
              "試合データをサーバーから取得できませんでした。接続を確かめてしばらくお待ちください。");
}

TEST_F(SessionTest, AVerificationThatFindsTheSessionGoneSaysSoAtOnce) {
    sign_in();
    files.add_recording("r");
    // A match ID and a start an hour ago give the pass something to ask the service about. Without
    // a request it could not learn that the session is gone.
    files.edit_record("r", [&](records::MatchRecord& record) {
        record.match_id = standin::uuid_from("match");
        record.record_started_at = format_rfc3339(now - 1h);
    });
    service.revoke_sessions();
    EXPECT_EQ(must(run_verification_pass(context, never_cancelled, now.unix_seconds, {})),
              VerifyOutcome::Stopped);
    EXPECT_EQ(view().reason, records::SignOutReason::RevokedOrExpiredRemote);
}

TEST_F(SessionTest, AFolderThatTheUserKeepsSurvivesWhicheverCommitSeesTheDeletionFirst) {
    sign_in();
    files.add_verified("mine", user);
    // The refresh inside the deletion's service call learns of the deleted account and commits
    // before the deletion itself returns. The choice to keep the folder must already be known by
    // then.
    during_next_call([this] {
        must(state.community.refresh_account(false));
        must(commit_community_state(state));
        EXPECT_EQ(view().state, State::AccountDeleted);
    });
    must(act(community::DeleteAccount{.delete_local_cache = false}));
    EXPECT_TRUE(has_user_folder());
    // Keeping the folder does not keep the ownership: the user's entry leaves the shared owners
    // file.
    EXPECT_THAT(owners().recordings, testing::IsEmpty());
}

TEST_F(SessionTest, TheChoiceToKeepEndsWithADeletionThatFailed) {
    sign_in();
    files.add_verified("mine", user);
    // The failed deletion must also forget its choice to keep the folder. When the account is
    // later deleted on the service, the refresh therefore removes the folder.
    service.add_fault({.path = "/api/me", .times = 1});
    EXPECT_FALSE(act(community::DeleteAccount{.delete_local_cache = false}));

    service.delete_user("user-1");
    refresh_account_online(context);
    EXPECT_EQ(view().state, State::AccountDeleted);
    EXPECT_FALSE(has_user_folder());
}

TEST_F(SessionTest, AFolderThatCannotBeRemovedIsRetriedByConcurrentCommitsUntilItGoes) {
    sign_in();
    files.add_verified("mine", user);
    // An optional lets the faults begin in the middle of the service call and end at a chosen
    // point, rather than with a scope.
    std::optional<platform::FileFaults> faults;
    during_next_call([&] { faults.emplace(1, platform::FileFaults::Mode::ForGood); });
    EXPECT_EQ(refusal_of(community::DeleteAccount{.delete_local_cache = true}),
              "手元のデータを削除できませんでした。次の確認で再試行します。");

    const auto commit_often = [this] {
        // While the faults last, every commit has to fail and still show the account as deleted.
        // Two threads with 200 commits each make overlapping attempts likely.
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(!commit_community_state(state) && view().state == State::AccountDeleted);
    };
    std::future<void> other = std::async(std::launch::async, commit_often);
    commit_often();
    other.get();
    faults.reset();
    EXPECT_TRUE(has_user_folder());
    // Once the disk works again, a plain local check is enough to finish the removal.
    run_account_timer_job(context, TimerJob::LocalCheck);
    EXPECT_FALSE(has_user_folder());
}

TEST_F(SessionTest, ADeletionCutAnywhereLeavesTheOtherOwners) {
    sign_in();
    files.add_verified("mine", user);
    files.add_verified("bobs", test::bob);
    records::OwnersFile before = owners();
    // Bob's recording also notes a failed check by user-1. The deletion has to remove that note
    // without touching bob's ownership.
    before.recordings["bobs"].failed_users["user-1"] = {"digest"};
    must(library::save_owners_file(files.store.community_dir, before));
    // Only the community state learns of the deletion here. The files are still whole when their
    // contents are captured below, and the commit under test does the cleaning.
    must(state.community.delete_account());

    const auto contents = files.contents();
    test::sweep_file_faults(
        [&] {
            // Each pass starts from the same files and an empty cache, so nothing remembered from
            // the pass before can hide a loss on disk.
            files.restore(contents);
            state.cache.set({});
        },
        [&] { commit_community_state(state).ignore(); },
        [&] { EXPECT_EQ(library::recording_owner(owners(), "bobs"), "bob"); });
    EXPECT_THAT(owners().recordings, ElementsAre(Key("bobs")));
    EXPECT_THAT(owners().recordings["bobs"].failed_users, testing::IsEmpty());
}

} // namespace
} // namespace quorvine::account
