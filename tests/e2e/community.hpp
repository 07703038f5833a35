#pragma once

#include "community/samples.hpp"
#include "community/service.hpp"
#include "https/linux/server.hpp"
#include "scratch/linux/private_keyring.hpp"
#include "support/dashboard_client.hpp"

namespace quorvine::test {

/// All that a profile needs to sign in: the service behind TLS, which knows "user-1" with the Riot ID of
/// `player`; a keyring; and a browser that only notes what it is asked to open. It changes the profile's
/// environment, so it comes before the application.
class Community {
public:
    explicit Community(Profile& profile);

    /// For a `RunningApp` without a window.
    std::vector<std::string> flags(std::vector<std::string> more = {}) const;

    /// As a user would: the dashboard's action, then the login page. Throws when it fails.
    void sign_in(const DashboardClient& dashboard, const std::string& user_id = "user-1") const;
    /// Waits for the next address that the browser is to open.
    std::string take_opened_url() const;

    const standin::Player player = standin::sample_player();
    standin::CommunityService service;

private:
    ScratchFolder folder_;
    standin::PrivateKeyring keyring_;
    standin::HttpsServer server_;
};

/// The account as the dashboard sees it, once the stored session has been looked at.
json::Value restored_account(const DashboardClient& dashboard);

/// Sends a community operation under the generation that the dashboard sees now.
Reply order_community(const DashboardClient& dashboard, const json::Object& operation);

} // namespace quorvine::test
