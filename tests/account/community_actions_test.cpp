/*
 * Sends account actions through their handler and checks the data or the refusal that comes back,
 * the account view afterwards and, for local checks, that the service was not asked. Each test
 * starts signed in as user-1, an administrator with two Riot IDs and a match that the service
 * knows. Faults, withdrawn rights and actions in the middle of a call then show what the account
 * side makes of the service's answers.
 */
#include "account/account_fixture.hpp"
#include "base/encoding.hpp"
#include "community/webm.hpp"

namespace quorvine::account {
namespace {

using namespace community;
using namespace std::chrono_literals;
using test::must;
using testing::StartsWith;
using State = AccountViewState;

// Given both for an action from an outdated view and for a call during which the account changed.
const std::string account_changed = "アカウントの状態が変わりました。もう一度操作してください。";

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

class CommunityActionTest : public AccountTest {
protected:
    CommunityActionTest() {
        service.add_match(match);
        sign_in();
    }

    // The id is replaced with a fresh one, other-1, other-2 and so on, so one test can sign in as
    // several users.
    void sign_in_as(standin::User other) {
        other.id = fmt::format("other-{}", ++users);
        service.add_user(other);
        sign_in(other.id);
    }

    /// Without a word to the service.
    void expect_refused(const CommunityAction& action, const std::string& beginning) {
        const std::size_t requests = service.requests().size();
        EXPECT_THAT(refusal_of(action), StartsWith(beginning));
        EXPECT_EQ(service.requests().size(), requests) << beginning;
    }

    const standin::Match match = standin::sample_match(self, now.unix_seconds - 7200, 1);
    int users = 0;
};

TEST_F(CommunityActionTest, NeedsTheSignedInUserWhomTheDashboardSaw) {
    // One generation behind the current view. The refusal must leave the session alone, or the
    // Logout below would have nobody to log out.
    const auto stale =
        handle_community_action(context, view().generation - 1, Logout{}, {reader, {}, never_cancelled});
    EXPECT_EQ(test::error_of(stale), account_changed);

    EXPECT_EQ(data_of(Logout{}), "(no data)");
    EXPECT_EQ(view().state, State::LoggedOut);
    EXPECT_FALSE(store->session.copy());
    expect_refused(Logout{}, "Google でログインしてください。");
}

TEST_F(CommunityActionTest, ANewUserRegistersARiotIdAndConfirmsTheirAge) {
    sign_in_as({.age_confirmed = false});
    EXPECT_EQ(view().state, State::NoRiotIds);
    // Age is asked for before the Riot ID: this user lacks both, and the second refusal appears
    // only once the age is confirmed.
    expect_refused(ReviewMatch{match.id}, "AI レビューには 18 歳以上");
    must(act(ConfirmAge{}));
    expect_refused(ReviewMatch{match.id}, "Riot ID を選んでください。");

    const standin::Player& mate = match.players[1];
    EXPECT_THAT(refusal_of(Search{"Nobody#JP1"}), StartsWith("その Riot ID が見つかりませんでした。"));
    // Spaces around the name and the tag do not hinder the search.
    const json::Value candidate = data_of(Search{fmt::format(" {} # {} ", mate.name, mate.tag)});
    const std::string candidate_id = candidate["candidate_id"].as_string().value();
    // Without the consent flag nothing is registered, but the candidate stays valid, since the
    // next action confirms it under the same id.
    EXPECT_THAT(refusal_of(ConfirmRiotId{candidate_id, false}), StartsWith("Riot ID を登録するには"));
    must(act(ConfirmRiotId{candidate_id, true}));
    EXPECT_EQ(view().display_name, mate.name + '#' + mate.tag);
}

TEST_F(CommunityActionTest, RemovingARiotIdRemovesItsDataAndNoOtherOnes) {
    const Path first_data = files.add_match_data(user, {.match_id = match.id});
    // The same match id under the other Riot ID, so a removal that went by the match alone would
    // delete both folders.
    const Path second_data = files.add_match_data({"user-1", second.puuid}, {.match_id = match.id});
    must(act(SelectRiotId{2}));
    EXPECT_EQ(view().selected, 2U);
    must(act(RemoveRiotId{2}));
    EXPECT_EQ(view().selected, 1U);
    EXPECT_TRUE(platform::path_exists(first_data));
    EXPECT_FALSE(platform::path_exists(second_data));
}

TEST_F(CommunityActionTest, WhatCanBeCheckedHereNeverReachesTheService) {
    // Most cases lie just outside a limit: 101 seats, 8761 for a second number that may reach
    // 8760, a memo of 51 characters, and an address of 319 + 2 = 321 characters where 320 are
    // allowed. U+2028 and U+0085 count as line breaks as "\n" does. The first invite has zero
    // seats as well as a line break for its label, and is answered about the seats.
    const std::pair<CommunityAction, std::string> cases[] = {
        {Search{"ab#JP1"}, "Riot ID は「名前#タグ」"},
        {SelectRiotId{7}, "この Riot ID は登録されていません。"},
        {RemoveRiotId{7}, "この Riot ID は登録されていません。"},
        {ReviewMatch{"../match"}, "入力内容を確かめて"},
        {AdminCreateInvite{0, 1, "\n"}, "席は 1〜100"},
        {AdminCreateInvite{101, 1}, "席は 1〜100"},
        {AdminCreateInvite{1, 0}, "席は 1〜100"},
        {AdminCreateInvite{1, 8761}, "席は 1〜100"},
        {AdminCreateInvite{1, 1, "memo\n"}, "メモには改行"},
        {AdminCreateInvite{1, 1, "a\u2028b"}, "メモには改行"},
        {AdminAddAllowedEmail{"a@b", "a\u0085b"}, "メモには改行"},
        {AdminAddAllowedEmail{"a@b", repeated("あ", 51)}, "メモは 50 文字まで"},
        {AdminAddAllowedEmail{"\ta@b"}, "メールアドレスには改行"},
        {AdminAddAllowedEmail{"  "}, "メールアドレスは 1〜320"},
        {AdminAddAllowedEmail{repeated("a", 319) + "@b"}, "メールアドレスは 1〜320"},
        {AdminAddAllowedEmail{"ab"}, "メールアドレスは「名前@ドメイン」"},
        {AdminAddAllowedEmail{" @b"}, "メールアドレスは「名前@ドメイン」"},
        {AdminAddAllowedEmail{"a@b@"}, "メールアドレスは「名前@ドメイン」"},
    };
    for (const auto& [action, refusal] : cases)
        expect_refused(action, refusal);

    // This user has no Riot ID either, yet is told that reviews are switched off, so that check
    // comes first.
    sign_in_as({.reviews_enabled = false});
    expect_refused(ReviewVideo{match.id}, "AI レビューは一時的に使えません。");
    for (const CommunityAction& action : std::vector<CommunityAction>{
             AdminListInvites{}, AdminCreateInvite{}, AdminRevokeInvite{}, AdminListAllowedEmails{},
             AdminAddAllowedEmail{}, AdminRemoveAllowedEmail{}})
        expect_refused(action, "この操作は管理者だけができます。");
}

TEST_F(CommunityActionTest, OfflineOnlyTheSelectionWorksUntilARetrySucceeds) {
    service.go_offline();
    // A retry that cannot reach the service still succeeds as an action; its outcome shows only in
    // the view's state.
    must(act(RetryOnline{}));
    EXPECT_EQ(view().state, State::OfflineGrace);
    expect_refused(AdminListInvites{}, "接続を再確認してから");
    expect_refused(ReviewMatch{match.id}, "AI レビューは一時的に使えません。");
    expect_refused(TacticalTimeline{match.id}, "試合の配置を読み込むには接続が必要です。");
    // Chosen offline, the selection has to survive the successful retry below.
    must(act(SelectRiotId{2}));

    service.clear_faults();
    must(act(RetryOnline{}));
    EXPECT_EQ(view().state, State::OnlineVerified);
    EXPECT_EQ(view().selected, 2U);
}

TEST_F(CommunityActionTest, AnAdministratorManagesInvitesAndAddresses) {
    // Fifty characters but 150 bytes in UTF-8, so a limit that counted bytes would refuse it.
    const std::string label = repeated("あ", 50);
    // Both numbers are the highest allowed. The label has 52 characters with its outer spaces, so
    // they must be trimmed before its length is checked.
    const json::Value created = data_of(AdminCreateInvite{100, 8760, " " + label + " "});
    EXPECT_EQ(created["code"].as_text().value().size(), 16U);
    EXPECT_EQ(created["invite"]["label"], label);
    EXPECT_TRUE(created["invite"].as_object()->at("revoked_at").is_null());
    EXPECT_EQ(data_of(AdminListInvites{})["invites"], json::Array{created["invite"]});
    EXPECT_EQ(data_of(AdminRevokeInvite{1})["status"], "revoked");

    // Exactly 2 + 316 + 2 = 320 characters, the longest address allowed. Its inner @ is accepted,
    // whereas "a@b@", which ends in one, is refused.
    const std::string email = "a@" + repeated("b", 316) + "@c";
    const json::Value added = data_of(AdminAddAllowedEmail{" " + email + " "});
    EXPECT_EQ(added["email"]["email"], email);
    EXPECT_EQ(added["created"], true);
    // Adding a known address again is no error and makes no second entry, as the list below shows.
    EXPECT_EQ(data_of(AdminAddAllowedEmail{email})["created"], false);
    EXPECT_EQ(data_of(AdminListAllowedEmails{})["emails"], json::Array{added["email"]});
    EXPECT_EQ(data_of(AdminRemoveAllowedEmail{1}), "(no data)");
    EXPECT_EQ(data_of(AdminListAllowedEmails{})["emails"], json::Array{});
}

TEST_F(CommunityActionTest, WhatARefusalSaysOfTheAccountIsShownAtOnce) {
    // Only the service knows of the change, so the action passes the local check and is refused by
    // the service. That refusal has to correct the view without another sign-in.
    service.set_admin("user-1", false);
    EXPECT_EQ(refusal_of(AdminListInvites{}), "この操作は管理者だけができます。");
    EXPECT_FALSE(view().is_admin);

    service.revoke_sessions();
    EXPECT_THAT(refusal_of(ConfirmAge{}), StartsWith("ログインの期限が切れました。"));
    EXPECT_EQ(view().state, State::SessionExpired);
}

TEST_F(CommunityActionTest, OnlyAFinishedReviewCountsAsAVerificationOfTheSession) {
    // Moves the clock on by an hour and keeps the earlier time, so a verification that is wrongly
    // recorded would show as a different timestamp.
    const std::int64_t signed_in_at = std::exchange(now, now + 1h).unix_seconds;
    // Each fault answers a single request, so the three reviews in turn meet a 202, a 429 and the
    // service's own answer.
    service.add_fault({.path = "/api/reviews", .status = 202, .times = 1});
    EXPECT_EQ(json::to_compact(data_of(ReviewMatch{match.id})), R"({"state":"processing"})");
    service.add_fault({.path = "/api/reviews", .status = 429, .code = "review_quota", .times = 1});
    EXPECT_EQ(refusal_of(ReviewMatch{match.id}), "今月の AI レビューは上限に達しました。");
    EXPECT_EQ(store->session.copy()->last_server_verified_at, signed_in_at);

    const json::Value done = data_of(ReviewMatch{match.id});
    EXPECT_EQ(done["state"], "done");
    EXPECT_EQ(done["rid"], 1);
    EXPECT_TRUE(done["review"].as_object());
    EXPECT_EQ(store->session.copy()->last_server_verified_at, now.unix_seconds);

    const std::string scene = data_of(TacticalTimeline{match.id})["events"][0]["id"].as_string().value();
    // The service takes only a clip that the browser could have recorded, and no larger one.
    const std::string clip = standin::smallest_vp8_webm();
    // All three are encoded properly, so it is the decoded bytes that are refused: no video at
    // all, a clip that lacks its last byte, and one that exceeds the size limit by its own length.
    for (const std::string& refused : {std::string("AAAA"), clip.substr(0, clip.size() - 1),
                                       clip + std::string(standin::largest_clip, '\0')})
        EXPECT_EQ(refusal_of(ReviewVideo{match.id, scene, base64_encode(refused)}),
                  "入力内容を確かめて、もう一度お試しください。");
    EXPECT_TRUE(data_of(ReviewVideo{match.id, scene, base64_encode(clip)})["review"]["tactical"].find(scene));
}

TEST_F(CommunityActionTest, ALongCallLetsOthersThroughAndIsDroppedWhenTheyChangeTheAccount) {
    for (const CommunityAction& action :
         std::vector<CommunityAction>{ReviewMatch{match.id}, TacticalTimeline{match.id}}) {
        // The first round leaves Riot ID 2 selected. Going back to 1 makes the selection during
        // the next call a real change again.
        must(act(SelectRiotId{1}));
        // The selection runs while the long call waits for its reply, so it could not finish if
        // that call held a lock that it needs. The reply then arrives for an account that has
        // changed, and is dropped.
        during_next_call([this] { must(act(SelectRiotId{2})); });
        EXPECT_EQ(refusal_of(action), account_changed);
    }
}

TEST_F(CommunityActionTest, TheTacticalTimelineTakesInADownloadedReplay) {
    const json::Value plain = data_of(TacticalTimeline{match.id});
    EXPECT_FALSE(plain.find("replay_json") || plain.find("replay_notice"));

    // The program is copied to where the fixture's reader looks, as both paths start from the same
    // scratch folder.
    const Path program = tools::replay_tool(files.scratch.path(), {}).executable;
    must(platform::create_folders(program.parent_path()));
    std::filesystem::copy_file(test::built_program("KivraReplay"), program);
    // The whole replay is the puuid of `players[2]`, which comes back as "p2" in `replay_json`
    // below.
    files.scratch.write("VALORANT/Saved/Demos/" + match.id + ".vrf",
                        json::to_compact(match.players[2].puuid));
    // While the application is not idle, the timeline still succeeds and carries a notice in place
    // of the replay.
    is_idle = false;
    EXPECT_THAT(data_of(TacticalTimeline{match.id})["replay_notice"].as_string().value(),
                StartsWith("ダウンロード済みリプレイの解析は、"));

    is_idle = true;
    // The earlier notice is not kept: the same request now reads the replay, and the service's own
    // players stay as they were.
    const json::Value with_replay = data_of(TacticalTimeline{match.id});
    EXPECT_EQ(with_replay["replay_json"], R"("p2")");
    EXPECT_EQ(with_replay["players"], plain["players"]);
}

} // namespace
} // namespace quorvine::account
