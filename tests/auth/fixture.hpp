#pragma once

#include "auth/community_manager.hpp"
#include "community/memory_session_store.hpp"
#include "community/samples.hpp"
#include "community/service.hpp"
#include "support/testing.hpp"

namespace quorvine::auth {

/// Over TLS on Linux, for as long as the result lives. The Windows build has no TLS server.
ClientConfig connect_to(standin::CommunityService& service, const Path& scratch);
/// A name in the system's secure store under which a test harms nothing.
std::string scratch_credential_name();

template <class T, class E>
std::optional<E> failure_of(const Result<T, E>& result) {
    return result ? std::nullopt : std::optional(result.error());
}

/// A manager, and a service that knows one administrator with two Riot IDs.
class ManagerFixture : public testing::Test {
protected:
    ManagerFixture() {
        service.add_user(user);
        restart(store);
    }

    /// A new run of the application.
    void restart(std::shared_ptr<SessionStore> session_store) {
        ClientConfig watched = config;
        watched.transport = [this](const platform::HttpsRequest& request) {
            Result<platform::HttpsReply> reply = config.transport(request);
            if (meanwhile && request.url.target.starts_with(meanwhile->path))
                std::exchange(meanwhile, std::nullopt)->action();
            return reply;
        };
        scope = std::make_shared<AccountScope>();
        manager.emplace(folder, test::must(CommunityClient::create(watched)), std::move(session_store), scope,
                        clock);
    }

    void sign_in(const std::string& user_id = standin::User().id) {
        store->session.set(service.open_session(user_id));
        test::must(manager->refresh_account(false));
    }

    SignedIn signed_in() const { return std::get<SignedIn>(manager->account_status()); }

    /// Runs once, while the reply to a request for the path is on its way back.
    struct Interruption {
        std::string path;
        std::function<void()> action;
    };

    const standin::User user{.riot_ids = {standin::sample_player("Main"), standin::sample_player("Second")},
                             .is_admin = true};
    std::atomic<std::int64_t> now = 1'750'000'000;
    const platform::WallClock clock = [this] { return DateTime{now}; };
    const test::ScratchFolder scratch;
    const Path folder = scratch / "community";
    standin::CommunityService service{clock};
    const ClientConfig config = connect_to(service, scratch.path());
    const std::shared_ptr<standin::MemorySessionStore> store =
        std::make_shared<standin::MemorySessionStore>();
    std::optional<Interruption> meanwhile;
    std::shared_ptr<AccountScope> scope;
    std::optional<CommunityManager> manager;
};

} // namespace quorvine::auth
