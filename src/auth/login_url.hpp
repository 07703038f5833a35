#pragma once

#include "base/result.hpp"
#include "base/secret.hpp"

#include <cstdint>

namespace quorvine::auth {

/// The random values of one sign-in.
struct SignInSecrets {
    /// Shows that a callback answers this sign-in.
    std::string state;
    /// Shows the service that whoever redeems the code also began the sign-in (RFC 7636).
    Secret verifier;

    static Result<SignInSecrets> create();
};

/// The S256 transformation.
std::string pkce_challenge(std::string_view verifier);

/// `port` is that of the callback listener.
std::string login_url(std::string_view base_url, std::string_view state, std::string_view challenge,
                      std::uint16_t port, bool switch_account);

} // namespace quorvine::auth
