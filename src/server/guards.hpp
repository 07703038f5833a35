#pragma once

#include "base/secret.hpp"
#include "http/request_head.hpp"

namespace quorvine::server {

inline constexpr std::string_view session_cookie_name = "quorvine_token";

// Both ask for exactly one such header.
bool host_header_allowed(const http::RequestHead& head, std::uint16_t port);
bool origin_header_allowed(const http::RequestHead& head, std::uint16_t port);

struct TokenQuery {
    Secret token;
    /// The other parameters as they were sent; empty when there are none.
    std::string rest;
};

/// Nothing when the query has no parameter "t", or one that is not UTF-8. The last one counts.
std::optional<TokenQuery> take_token_query(std::string_view query);

bool has_session_cookie(const http::RequestHead& head, const Secret& token);

/// Takes the path as sent, before any decoding.
bool is_unsafe_path(std::string_view path);

/// A Transfer-Encoding or a second Content-Length leaves it in doubt where the body ends.
bool has_doubtful_framing(const http::RequestHead& head);

bool wants_keep_alive(const http::RequestHead& head);

} // namespace quorvine::server
