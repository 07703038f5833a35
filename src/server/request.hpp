#pragma once

#include "base/secret.hpp"
#include "http/request_head.hpp"
#include "http/url.hpp"
#include "server/answer.hpp"
#include "server/scope_capture.hpp"

namespace quorvine::server {

/// What tells our own dashboard from every other page and program on the machine.
struct ServerIdentity {
    Secret token;
    std::uint16_t port = 0;
};

/// A request that has passed the guards.
struct Request {
    http::RequestHead head;
    http::RequestTarget target;
    std::string body;
    /// Taken once the body has arrived.
    ScopeCapture scope;

    bool is_head() const { return head.method == "HEAD"; }
    bool is_read() const { return head.method == "GET" || is_head(); }
};

/// Applies the guards in their order. What does not reach a route gets its answer here: a refusal, or
/// the redirect that trades the token for the cookie.
Result<Request, Answer> admit_request(http::RequestHead head, const ServerIdentity& identity);

} // namespace quorvine::server
