#pragma once

#include "base/path.hpp"
#include "base/secret.hpp"
#include "http/headers.hpp"
#include "http/url.hpp"

#include <chrono>

namespace quorvine::platform {

/// `send` and `receive` bound each wait for the peer, not the transfer as a whole.
struct HttpsTimeouts {
    std::chrono::milliseconds resolve{10'000};
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds send{15'000};
    std::chrono::milliseconds receive{30'000};
};

struct HttpsRequest {
    std::string method = "GET";
    http::HttpsUrl url;
    std::string user_agent;
    /// One that could break out of its line is left out.
    http::Headers headers;
    std::optional<Secret> bearer;
    std::optional<std::string> body;
    HttpsTimeouts timeouts;
    std::size_t max_reply_mib = 32;
    /// PEM certificates to trust in place of the system's. Windows knows only its own store, and fails
    /// a request that names a file.
    Path ca_file;
};

struct HttpsReply {
    std::uint16_t status = 0;
    http::Headers headers;
    std::string body;
};

/// One blocking exchange on a connection of its own. Any status is a reply; redirects are not followed.
/// The system's proxy is used for every host but 127.0.0.1.
Result<HttpsReply> https_exchange(const HttpsRequest& request);

} // namespace quorvine::platform
