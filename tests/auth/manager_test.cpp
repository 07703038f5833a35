#include "auth/fixture.hpp"
#include "auth/riot_id_snapshot.hpp"

namespace quorvine::auth {
namespace {

using namespace testing;
using records::SignOutReason;
using test::must;
using State = CommunitySessionState;

const State revoked = SessionExpired{SignOutReason::RevokedOrExpiredRemote};
const State grace_exceeded = SessionExpired{SignOutReason::OfflineGraceExceeded};

using Manager = ManagerFixture;

TEST_F(Manager, ARefreshThatBringsNoNewsLeavesTheScopeAlone) {
    sign_in();
    EXPECT_EQ(signed_in().email, user.email);
    EXPECT_EQ(signed_in().selected, 1U);
    // The manager numbers Riot IDs from 1 while the fixture's vector starts at 0, so the element
    // at index 1 is found as number 2.
    EXPECT_EQ(manager->find_registered_riot_id(user.riot_ids[1].puuid), 2U);
    const ScopeSnapshot before = scope->current_scope().value();
    EXPECT_EQ(before.identity.display_name, "Main#JP1");
    EXPECT_EQ(before.storage_key, user.id);

    // Moving the clock lets the renewed times be told apart from those stored at sign-in.
    now += 100;
    must(manager->refresh_account(true));
    // The stored session is rewritten but the account data is the same, so the generation must not
    // move; a change would invalidate work that is tied to it.
    EXPECT_EQ(scope->scope_generation(), before.generation);
    EXPECT_EQ(store->session.copy()->last_server_verified_at, now);
    EXPECT_EQ(store->session.copy()->expires_at, now + standin::CommunityService::session_lifetime.count());
}

TEST_F(Manager, OfflineGraceKeepsTheSelectionAndEndsWithTheNextAnswer) {
    sign_in();
    // Sign-in selects number 1, so finding the second ID after the restart shows that the choice
    // was read back and not set anew.
    must(manager->select_riot_id(2));
    const std::int64_t verified_at = now;
    now += 60;
    service.go_offline();
    restart(store);

    must(manager->reverify_session());
    // Grace counts from the last successful verification, 60 seconds before the service went away,
    // and not from the moment the outage was noticed.
    EXPECT_EQ(signed_in().offline_since, verified_at);
    EXPECT_EQ(signed_in().user_name, user.name);
    // The same user is an administrator while online; that right is not carried into offline
    // grace.
    EXPECT_FALSE(signed_in().is_admin);
    EXPECT_EQ(std::get<OfflineGrace>(scope->scope_state().account).identity.display_name, "Second#JP1");
    // Offline the scope has an identity to show, but a commit cannot begin until the service has
    // answered again.
    EXPECT_FALSE(manager->begin_commit());

    const std::uint64_t generation = scope->scope_generation();
    service.clear_faults();
    must(manager->refresh_account(false));
    EXPECT_TRUE(std::holds_alternative<OnlineVerified>(scope->scope_state().account));
    // Coming back online with the same user and selection changes the kind of account but not the
    // generation.
    EXPECT_EQ(scope->scope_generation(), generation);
    EXPECT_EQ(manager->begin_commit().value().selected, 2U);
}

TEST_F(Manager, OfflineGraceLastsSeventyTwoHours) {
    // The end of grace has to be found both by the purely local check and by a refresh that tries
    // the service. The first round leaves the service offline, hence the clearing at the top.
    for (const bool asks_the_service : {false, true}) {
        service.clear_faults();
        sign_in();
        service.go_offline();
        // 72 hours of 3,600 seconds are 259,200. The limit is inclusive: at exactly that age the
        // session still stands, and one second later it is over.
        now += 259'200;
        must(manager->refresh_account(false));
        EXPECT_TRUE(std::holds_alternative<SignedIn>(must(manager->check_session_locally())));

        ++now;
        EXPECT_EQ(must(asks_the_service ? manager->refresh_account(false) : manager->check_session_locally()),
                  grace_exceeded);
        EXPECT_EQ(store->session.copy(), std::nullopt);
        EXPECT_FALSE(scope->current_scope());
    }
}

TEST_F(Manager, OfflineItShowsNothingOfAnotherUser) {
    sign_in();
    service.add_user({.id = "other"});
    service.go_offline();
    // The service cannot supply a profile for this user, so whatever the first sign-in saved is
    // the one thing that could be shown, and it belongs to a different user ID.
    sign_in("other");
    EXPECT_EQ(signed_in().user_name, "");
    EXPECT_THAT(manager->registered_riot_ids(), IsEmpty());
    EXPECT_FALSE(scope->current_scope());
}

TEST_F(Manager, ABadReplyLeavesTheStoredSessionAsItWas) {
    sign_in();
    const auto stored = store->session.copy();
    now += 60;
    // None of these is a usable answer: broken JSON, a body one byte over 32 MiB (33,554,433
    // spaces), replies cut off midway and a redirect. The cut-off 401 matters most, since an
    // incomplete refusal must not count as a revocation.
    const standin::Fault faults[] = {
        {.status = 200, .body = R"({"user":)"},
        {.status = 200, .body = std::string((32 << 20) + 1, ' ')},
        {.status = 200, .delivery = standin::Delivery::CutOff},
        {.status = 401, .delivery = standin::Delivery::CutOff},
        {.status = 302},
    };
    for (const standin::Fault& fault : faults) {
        service.clear_faults();
        service.add_fault(fault);
        const AuthError error = failure_of(manager->search_riot_id("Main#JP1")).value();
        EXPECT_EQ(std::get<MatchDataError>(std::get<Api>(error).failure).kind,
                  MatchDataError::Kind::NetworkOrServerError);
        EXPECT_THAT(community_error_message(error), StartsWith("操作を完了できませんでした。"));
        // The refresh itself succeeds: a bad reply is treated like an outage, so the account
        // enters offline grace. The clock has moved by 60 seconds, so an equal stored session also
        // means that the verification time was not renewed.
        must(manager->refresh_account(true));
        EXPECT_TRUE(signed_in().offline_since);
        EXPECT_EQ(store->session.copy(), stored);
    }
}

TEST_F(Manager, AnExpiredSessionIsNeverSent) {
    sign_in();
    // The session is already over in the second that equals `expires_at`, not one second after it.
    now = signed_in().expires_at;
    // Comparing the request count before and after shows that the expiry was decided locally and
    // that the old token did not go out.
    const auto asked = service.requests();
    EXPECT_FALSE(manager->authorized_session());
    EXPECT_EQ(must(manager->refresh_account(true)), State(SessionExpired{SignOutReason::ExpiredLocally}));
    EXPECT_EQ(failure_of(manager->confirm_age()), AuthError(NotSignedIn{}));
    EXPECT_EQ(service.requests(), asked);
}

TEST_F(Manager, ARevokedSessionEndsButKeepsTheSnapshot) {
    sign_in();
    // Taken while the session is good, so that its account generation can be seen to lapse with
    // the session.
    const CommitGuard guard = manager->begin_commit().value();
    service.revoke_sessions();
    EXPECT_EQ(must(manager->refresh_account(false)), revoked);
    EXPECT_EQ(store->session.copy(), std::nullopt);
    EXPECT_FALSE(scope->is_current_account_generation(guard.account_generation));
    EXPECT_EQ(failure_of(manager->select_riot_id(2)), AuthError(NotSignedIn{}));
    // A revoked session may be followed by a new sign-in of the same user, so the snapshot and its
    // selection stay on disk. Deletion of the account, tested below, removes them.
    EXPECT_EQ(load_riot_id_snapshot(folder).value().selected, 1U);
}

TEST_F(Manager, ADeletedAccountLeavesNothingBehindHoweverItIsLearnt) {
    // The news can come from a refresh, from an unrelated call, from a deletion request that finds
    // the account already gone, or from an error reported by a caller. All four must end in the
    // same state.
    const std::function<void()> ways[] = {
        [&] { must(manager->refresh_account(false)); },
        [&] { manager->confirm_age().ignore(); },
        [&] { EXPECT_EQ(must(manager->delete_account()), user.id); },
        [&] { manager->apply_api_error(manager->session_epoch(), Refusal{Refusal::Kind::AccountDeleted}); },
    };
    for (const auto& learn : ways) {
        // The round before deleted this user, so the account has to exist again before the next
        // sign-in.
        service.add_user(user);
        sign_in();
        service.delete_user(user.id);
        learn();
        EXPECT_EQ(manager->account_status(), State(AccountDeleted{user.id}));
        EXPECT_EQ(store->session.copy(), std::nullopt);
        EXPECT_FALSE(load_riot_id_snapshot(folder));
        EXPECT_FALSE(scope->current_scope());
    }
}

TEST_F(Manager, LogoutTellsTheServiceButDoesNotDependOnIt) {
    sign_in();
    // Copied before the logout, because the manager gives out no session afterwards. Sending it
    // straight through the client shows that the service itself has dropped it.
    const Secret token = manager->authorized_session().value().token;
    must(manager->logout_session());
    EXPECT_FALSE(manager->client().get_api_me(token, false));

    sign_in();
    service.go_offline();
    // Deletion needs the service's consent and so fails offline with the user still signed in,
    // while logout goes through on this machine alone.
    EXPECT_FALSE(manager->delete_account());
    EXPECT_EQ(manager->current_user_id(), user.id);
    must(manager->logout_session());
    EXPECT_EQ(manager->account_status(), State(LoggedOut{}));
    EXPECT_EQ(store->session.copy(), std::nullopt);
}

TEST_F(Manager, ABrokenStoreIsReported) {
    sign_in();
    store->is_broken = true;
    // A store failure is returned as an error and is not mistaken for a missing session, so the
    // user stays signed in.
    EXPECT_FALSE(manager->refresh_account(false));
    EXPECT_EQ(manager->current_user_id(), user.id);
    EXPECT_EQ(community_error_message(failure_of(manager->logout_session()).value()),
              "ログインの状態を確認できませんでした。");
    // Although the logout reports failure, the scope is withdrawn.
    EXPECT_FALSE(scope->current_scope());
}

TEST_F(Manager, ALateReplyCannotBringAnEndedSessionBack) {
    const std::pair<std::function<void()>, State> endings[] = {
        {[&] { must(manager->logout_session()); }, LoggedOut{}},
        {[&] { manager->apply_api_error(manager->session_epoch(), Refusal{Refusal::Kind::Unauthorized}); },
         revoked},
        {[&] { manager->apply_api_error(manager->session_epoch(), Refusal{Refusal::Kind::AccountDeleted}); },
         AccountDeleted{user.id}},
    };
    for (const auto& [end, state] : endings) {
        sign_in();
        // Set after the sign-in so that the refresh sets it off. The session ends while the reply
        // is on its way, and the refresh must return the state left by that ending, not the one
        // its reply describes.
        meanwhile = {"/api/me", end};
        EXPECT_EQ(must(manager->refresh_account(true)), state);
        EXPECT_EQ(store->session.copy(), std::nullopt);
        EXPECT_FALSE(scope->current_scope());
    }
}

TEST_F(Manager, ALateReplyCannotTouchTheNextSession) {
    service.add_user({.id = "next"});
    const auto change_user = [&] {
        must(manager->logout_session());
        sign_in("next");
    };
    sign_in();
    // An epoch names one sign-in. Results carrying an old epoch must be ignored, whoever is signed
    // in by then.
    const std::uint64_t old_epoch = manager->session_epoch();
    // This makes the service refuse the age confirmation. The refusal concerns the first session
    // but arrives when "next" is signed in, who must not be signed out by it.
    service.revoke_sessions();
    meanwhile = {"/api/age-confirm", change_user};
    EXPECT_FALSE(manager->confirm_age());
    const auto stored = store->session.copy();
    // With the current epoch this would push the expiry far ahead, and the next call would delete
    // the account locally; with the old one both do nothing.
    manager->note_session_verified(old_epoch, now * 2);
    manager->apply_api_error(old_epoch, Refusal{Refusal::Kind::AccountDeleted});
    EXPECT_EQ(manager->current_user_id(), "next");
    EXPECT_EQ(store->session.copy(), stored);

    sign_in();
    meanwhile = {"/api/me", change_user};
    // The deletion did succeed for the user who asked, so that ID is returned, yet the session of
    // "next" stays.
    EXPECT_EQ(must(manager->delete_account()), user.id);
    EXPECT_EQ(manager->current_user_id(), "next");
}

TEST_F(Manager, AVerifiedCallRenewsTheGraceAndNeverShortensTheSession) {
    sign_in();
    const std::int64_t expires_at = signed_in().expires_at;
    now += 60;
    // An expiry one second earlier is ignored while the verification time still moves to `now`;
    // one second later is taken over, in the store and in the account state alike.
    manager->note_session_verified(manager->session_epoch(), expires_at - 1);
    EXPECT_EQ(store->session.copy()->last_server_verified_at, now);
    EXPECT_EQ(store->session.copy()->expires_at, expires_at);

    manager->note_session_verified(manager->session_epoch(), expires_at + 1);
    EXPECT_EQ(store->session.copy()->expires_at, expires_at + 1);
    EXPECT_EQ(signed_in().expires_at, expires_at + 1);
}

TEST_F(Manager, RiotIdsAreAddedSelectedAndRemoved) {
    service.add_player(standin::sample_player("Third"));
    sign_in();
    const std::uint64_t two_ids = scope->current_scope()->account_generation;
    // The search tolerates blanks around both parts as well as different case.
    const RiotIdCandidate candidate = must(manager->search_riot_id(" third # jp1 "));
    EXPECT_EQ(failure_of(manager->confirm_riot_id(candidate.candidate_id, false)),
              AuthError(Api{Refusal{Refusal::Kind::ConsentRequired}}));
    // The refused confirmation registered nothing, so there is no number 3 yet. The candidate
    // stays usable, and the next call confirms it with consent.
    EXPECT_FALSE(manager->select_riot_id(3));
    must(manager->confirm_riot_id(candidate.candidate_id, true));
    // Adding an ID starts a new account generation; selecting another one, below, does not.
    EXPECT_FALSE(scope->is_current_account_generation(two_ids));

    const std::uint64_t three_ids = scope->current_scope()->account_generation;
    must(manager->select_riot_id(3));
    EXPECT_EQ(scope->current_scope()->identity.display_name, "Third#JP1");
    EXPECT_TRUE(scope->is_current_account_generation(three_ids));

    must(manager->remove_riot_id(3));
    // Removing the selected ID moves the selection back to number 1.
    EXPECT_EQ(signed_in().selected, 1U);
    must(manager->remove_riot_id(1));
    // Numbers are not closed up: once 1 is gone, the remaining ID is still number 2.
    must(manager->remove_riot_id(2));
    EXPECT_EQ(signed_in().selected, std::nullopt);
    EXPECT_FALSE(scope->current_scope());
    EXPECT_FALSE(manager->begin_commit());
}

TEST_F(Manager, AdministersUntilTheServiceForbidsIt) {
    sign_in();
    const CreatedInvite created = must(manager->admin_create_invite(3, 24, "友人"));
    EXPECT_FALSE(created.code.empty());
    EXPECT_EQ(created.invite.max_uses, 3U);
    EXPECT_EQ(must(manager->admin_revoke_invite(created.invite.id)).invite.revoked_at, now);
    EXPECT_EQ(must(manager->admin_list_invites()).invites.at(0).label, "友人");

    EXPECT_TRUE(must(manager->admin_add_allowed_email(user.email, "")).created);
    const AddedAllowedEmail again = must(manager->admin_add_allowed_email(user.email, ""));
    // Adding the same address again hands back the existing entry, so a single removal empties the
    // list.
    EXPECT_FALSE(again.created);
    must(manager->admin_remove_allowed_email(again.email.id));
    EXPECT_THAT(must(manager->admin_list_allowed_emails()).emails, IsEmpty());

    EXPECT_TRUE(signed_in().is_admin);
    // The manager learns of the lost right from the refusal itself: it drops the flag but keeps
    // the user signed in.
    service.set_admin(user.id, false);
    EXPECT_EQ(failure_of(manager->admin_list_invites()), AuthError(Api{Refusal{Refusal::Kind::Forbidden}}));
    EXPECT_FALSE(signed_in().is_admin);
}

} // namespace
} // namespace quorvine::auth
