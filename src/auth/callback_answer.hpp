#pragma once

#include "auth/auth_error.hpp"
#include "base/secret.hpp"

namespace quorvine::auth {

/// The one-time code, or why the sign-in ends without one.
using CallbackOutcome = AuthResult<Secret>;

struct CallbackAnswer {
    /// Head and body.
    std::string response;
    /// Nothing when the wait goes on.
    std::optional<CallbackOutcome> outcome;
};

/// Judges what one connection sent to the listener on `port`. Only a request with the right state has an
/// outcome, so that no other program or page can end the sign-in.
CallbackAnswer answer_callback_request(std::string_view request, std::uint16_t port, std::string_view state);

} // namespace quorvine::auth
