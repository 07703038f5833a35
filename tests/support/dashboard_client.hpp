#pragma once

#include "support/raw_client.hpp"
#include "support/running_app.hpp"

namespace quorvine::test {

/// Asks a running application what its own page would. Any number of threads may use it.
class DashboardClient {
public:
    /// Waits for the address that an application without a window prints.
    explicit DashboardClient(RunningApp& app);

    const std::string& url() const { return url_; }
    const std::string& token() const { return token_; }

    Reply request(std::string_view method, std::string_view target, std::string_view json_body = {}) const;
    /// Throws unless the answer is 200.
    json::Value get(std::string_view target) const;
    /// Posts a desktop action.
    Reply order(json::Object action) const;

private:
    std::string url_;
    std::string token_;
    std::uint16_t port_ = 0;
};

} // namespace quorvine::test
