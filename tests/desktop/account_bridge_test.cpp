/*
 * Puts community orders and state polls to a `Bridge` that works on an in-process community
 * service, a scratch library on disk and a session store in memory. The fixture opens a session
 * for alice and recovers the account from the store, so the tests begin signed in. They then
 * change `shared.status`, the library files or the account, and check what the next order or poll
 * answers.
 */
#include "account/session/upkeep.hpp"
#include "community/memory_session_store.hpp"
#include "community/samples.hpp"
#include "community/service.hpp"
#include "desktop/bridge.hpp"
#include "desktop/fake_shell.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/scratch_library.hpp"

namespace quorvine::desktop {
namespace {

using namespace test;
namespace community = server::community;

class AccountBridgeTest : public testing::Test {
protected:
    AccountBridgeTest() {
        service.add_user({.id = alice.user_id, .riot_ids = {self, standin::sample_player("Second")}});
        service.add_match(match);
        // The order of these steps matters: the user must be known before a session is opened for
        // it, and the session must be in the store before the account is recovered from it.
        store->session.set(service.open_session(alice.user_id));
        account::recover_account_on_start(shared.account);
    }

    // Reads the scope generation afresh for each order, so a test can go on after an order that
    // changes the account without keeping track of the number.
    std::string answer_to(const server::CommunityAction& operation) {
        return error_of(bridge.run_community_action(shared.account.state->scope_generation(), operation));
    }

    const standin::Player self = standin::sample_player();
    const standin::Match match = standin::sample_match(self, 1'700'000'000, 1);
    ScratchLibrary files;
    standin::CommunityService service;
    std::shared_ptr<standin::MemorySessionStore> store = std::make_shared<standin::MemorySessionStore>();
    FakeShell shell;
    // Members are built in the order of declaration, and this one takes the shell, the library
    // root, the service and the store. It must stay below them and above the bridge.
    Shared shared{.shell = shell,
                  .account =
                      account::new_account_state({files.store.root, service.in_process_config(), store})};
    Bridge bridge{shared};
};

TEST_F(AccountBridgeTest, OnlyTheAiReviewsGiveWayToTheGame) {
    shared.status.set({.game_running = true});
    const std::string refusal = "AI レビューは VALORANT を閉じてから実行してください。";
    EXPECT_EQ(answer_to(community::ReviewMatch{match.id}), refusal);
    EXPECT_EQ(answer_to(community::ReviewVideo{match.id}), refusal);
    EXPECT_EQ(answer_to(community::TacticalTimeline{match.id}), "(no error)");

    // This status leaves `game_running` at its default, so a recording that is still being closed
    // after the game has gone does not hold a review back.
    shared.status.set({.finishing = 1});
    EXPECT_EQ(answer_to(community::ReviewMatch{match.id}), "(no error)");
}

TEST_F(AccountBridgeTest, PollingReadsTheLibraryOnlyOnceForEachAccount) {
    const auto add_retained = [&](const std::string& id) {
        files.add_recording(id);
        files.set_owner(id, alice);
        files.edit_record(id, [](records::MatchRecord& record) {
            library::mark_mode_filter_kept(record);
            record.extra[library::mode_filter_key::last_error] = "full";
        });
    };
    const auto shown = [&]() -> json::Value {
        return bridge.desktop_state()["recording"]["storage"]["mode_filter_retained_count"];
    };
    add_retained("a");
    EXPECT_EQ(shown(), 1);
    // The second record is on disk by now, yet the count stays at 1, because the account is the
    // same as at the last poll. Selecting another Riot ID has the library read again and gives 2,
    // and logging out gives 0.
    add_retained("b");
    EXPECT_EQ(shown(), 1);
    answer_to(community::SelectRiotId{2});
    EXPECT_EQ(shown(), 2);
    answer_to(community::Logout{});
    EXPECT_EQ(shown(), 0);
}

} // namespace
} // namespace quorvine::desktop
