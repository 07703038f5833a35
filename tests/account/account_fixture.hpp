/*
 * Connects the account code to a community service in the same process, so that tests cover the
 * requests and replies between the two. A test signs in, sends actions and reads the resulting
 * view. Both sides read one clock, `now`, which a test moves by hand. The order of the members
 * matters: `context` is built from `files`, `store` and a client of `service`, so it has to be
 * declared after them.
 */
#pragma once

#include "account/account_view.hpp"
#include "account/actions/community_actions.hpp"
#include "account/session/commit.hpp"
#include "account/session/upkeep.hpp"
#include "community/memory_session_store.hpp"
#include "community/samples.hpp"
#include "community/service.hpp"
#include "library/scratch_library.hpp"

#include <future>

namespace quorvine::account {

namespace community = server::community;

/// The account side before its start-up recovery, and a service that knows an administrator with two
/// Riot IDs.
class AccountTest : public testing::Test {
protected:
    AccountTest() { service.add_user({.riot_ids = {self, second}, .is_admin = true}); }

    void sign_in(const std::string& user_id = "user-1") {
        store->session.set(service.open_session(user_id));
        // Clearing the flag makes the recovery run afresh, so that it takes up the new session
        // even after an earlier sign-in.
        state.cache.lock()->restored = false;
        recover_account_on_start(context);
    }

    AccountView view() const { return build_account_view(context); }

    CommunityActionResult act(const server::CommunityAction& action) {
        return handle_community_action(context, view().generation, action,
                                       {reader, files.scratch.path(), [this] { return is_idle; }});
    }

    json::Value data_of(const server::CommunityAction& action) {
        return test::must(act(action)).value_or("(no data)");
    }

    std::string refusal_of(const server::CommunityAction& action) { return test::error_of(act(action)); }

    /// Runs once, on another thread, while the next reply of the service is on its way.
    void during_next_call(std::function<void()> work) { interruption_.set(std::move(work)); }

    auth::ClientConfig client_config() {
        auth::ClientConfig config = service.in_process_config();
        config.transport = [this, transport = config.transport](const platform::HttpsRequest& request) {
            Result<platform::HttpsReply> reply = transport(request);
            // The work is taken out under the lock but runs after its release, so requests that it
            // makes itself pass through here without starting it again. The reply already exists
            // by then, and its caller waits until the work has ended.
            const std::function<void()> work = std::exchange(*interruption_.lock(), nullptr);
            if (work)
                std::async(std::launch::async, work).get();
            return reply;
        };
        return config;
    }

    const standin::Player self = standin::sample_player();
    const standin::Player second = standin::sample_player("Second");
    const test::Player user{"user-1", self.puuid};
    DateTime now{1'790'000'000};
    bool is_idle = true;

    test::ScratchLibrary files;
    standin::CommunityService service{[this] { return now; }};
    std::shared_ptr<standin::MemorySessionStore> store = std::make_shared<standin::MemorySessionStore>();
    AccountContext context =
        new_account_state({files.store.root, client_config(), store, [this] { return now; }});
    AccountState& state = *context.state;
    tools::ReplayReader reader{files.scratch.path(), {}};

private:
    Guarded<std::function<void()>> interruption_;
};

} // namespace quorvine::account
