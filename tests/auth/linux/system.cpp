/*
 * Supplies the Linux side of the fixture: a local TLS server before the service, and a private
 * keyring for credentials.
 */
#include "auth/fixture.hpp"
#include "https/linux/server.hpp"
#include "scratch/linux/private_keyring.hpp"
#include "support/linux/environment.hpp"

namespace quorvine::auth {

ClientConfig connect_to(standin::CommunityService& service, const Path& scratch) {
    const Path ca_file = scratch / "ca.pem";
    const auto server = std::make_shared<standin::HttpsServer>(
        test::must(standin::HttpsServer::start(service.handler(), {ca_file})));
    // The transport shares ownership of the server, so every copy of it keeps the server alive.
    return {.base_url = server->url(),
            .ca_file = ca_file,
            .transport = [server](const platform::HttpsRequest& request) {
                return platform::https_exchange(request);
            }};
}

std::string scratch_credential_name() {
    // Made once, on the first call. Statics are destroyed in reverse order, so the environment
    // goes before the keyring it describes.
    static const standin::PrivateKeyring keyring;
    static const test::ScopedEnvironment environment(keyring.environment());
    return "quorvine/test-session";
}

} // namespace quorvine::auth
