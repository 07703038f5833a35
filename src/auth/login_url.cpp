#include "auth/login_url.hpp"

#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "platform/random.hpp"

namespace quorvine::auth {
namespace {

Result<Secret> random_base64url(std::size_t byte_count) {
    std::string bytes = TRY(platform::random_bytes(byte_count));
    std::string text = base64url_encode(bytes);
    const Secret secret(text);
    wipe_secret(bytes);
    wipe_secret(text);
    return secret;
}

} // namespace

Result<SignInSecrets> SignInSecrets::create() {
    const Secret state = TRY(random_base64url(32));
    const Secret verifier = TRY(random_base64url(32));
    return SignInSecrets{std::string(state.reveal()), verifier};
}

std::string pkce_challenge(std::string_view verifier) {
    return base64url_encode(sha256(verifier));
}

std::string login_url(std::string_view base_url, std::string_view state, std::string_view challenge,
                      std::uint16_t port, bool switch_account) {
    return fmt::format("{}/auth/login?state={}&code_challenge={}&code_challenge_method=S256&port={}{}",
                       base_url, percent_encode(state, ""), percent_encode(challenge, ""), port,
                       switch_account ? "&prompt=select_account" : "");
}

} // namespace quorvine::auth
