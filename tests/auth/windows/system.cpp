#include "auth/fixture.hpp"
#include "platform/process.hpp"

namespace quorvine::auth {

ClientConfig connect_to(standin::CommunityService& service, const Path&) {
    return service.in_process_config();
}

// Repeated calls within one process return the same name, so separate stores can share a
// credential.
std::string scratch_credential_name() {
    return fmt::format("quorvine/test-session-{}", platform::current_process_id());
}

} // namespace quorvine::auth
