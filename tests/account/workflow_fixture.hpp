/*
 * Gives account tests a signed-in user: the community manager talks to an in-process service, and
 * both read the one wall clock that a test can set. The members build on each other in declaration
 * order, so the library and the session store come before the manager, and the bundle of services
 * comes last. The constructor body runs after all of them, which lets it register the user and
 * sign in.
 */
#pragma once

#include "account/services.hpp"
#include "community/memory_session_store.hpp"
#include "community/samples.hpp"
#include "community/service.hpp"
#include "library/accounts/attribution_files.hpp"
#include "support/testing.hpp"

namespace quorvine::account {

/// A user with two Riot IDs, signed in to the stand-in service, and clocks that the test sets.
class WorkflowTest : public testing::Test {
protected:
    WorkflowTest() {
        service.add_user({.riot_ids = {self, second}});
        sign_in("user-1");
    }

    void sign_in(const std::string& user_id) {
        // The session goes into the store first, so that the refresh runs for the new user.
        store->session.set(service.open_session(user_id));
        test::must(community.refresh_account(false));
    }

    std::ptrdiff_t requests_to(const std::string& path) const {
        return std::ranges::count(service.requests(), "POST " + path);
    }

    const standin::Player self = standin::sample_player();
    const standin::Player second = standin::sample_player("Second");
    DateTime now{1'790'000'000};
    std::chrono::steady_clock::time_point monotonic_now;

    test::ScratchFolder folder;
    standin::CommunityService service{[this] { return now; }};
    library::Library library =
        library::new_library(folder / "library", std::make_shared<auth::AccountScope>());
    library::CommunityUserDir user_dir = library::community_user_dir(library, "user-1");
    std::shared_ptr<standin::MemorySessionStore> store = std::make_shared<standin::MemorySessionStore>();
    auth::CommunityManager community{library.community_dir,
                                     test::must(auth::CommunityClient::create(service.in_process_config())),
                                     store, library.account_scope, [this] { return now; }};
    // The second function divides whole numbers: 60 seconds become 12, and anything below 5
    // becomes 0.
    MatchDataCooldown cooldown{[this] { return monotonic_now; },
                               [](std::uint32_t seconds) { return seconds / 5; }};
    CommunityServices services{library, community, cooldown};
};

} // namespace quorvine::account
