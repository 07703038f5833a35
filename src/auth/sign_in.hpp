#pragma once

#include "auth/community_manager.hpp"

#include <stop_token>

namespace quorvine::auth {

struct SignInOptions {
    /// Opens the URL in the default browser, without waiting for it.
    std::function<Result<void>(const std::string& url)> open_url;
    /// A call of the service is not interrupted: the sign-in ends when it has returned.
    std::stop_token cancel;
    /// For the browser to come back.
    std::chrono::milliseconds time_limit = std::chrono::minutes(10);
    /// Asks the service to let the user choose the account.
    bool switch_account = true;
};

/// Signs in through the browser: an authorization code with PKCE, returned to a loopback port. It blocks
/// for as long as the user takes, so it needs a thread that nothing else waits for.
AuthResult<CommunityUser> loopback_sign_in(CommunityManager& manager, const SignInOptions& options);

} // namespace quorvine::auth
