#pragma once

#include "base/result.hpp"

#include <cstdint>

namespace quorvine::http {

/// Neither member is percent-decoded.
struct RequestTarget {
    /// "/" for an absolute target without a path, and empty for a bare host and port.
    std::string path;
    std::optional<std::string> query;

    bool operator==(const RequestTarget&) const = default;
};

/// Nothing when the target is not a URI.
std::optional<RequestTarget> parse_request_target(std::string_view target);

/// The last value that a query gives the name, decoded as a form's value is. Names are compared as written.
std::optional<std::string> query_value(std::string_view query, std::string_view name);

/// Whether the text is made of ASCII letters, digits, "-" and "." only.
bool is_dotted_name(std::string_view text);

struct HttpsUrl {
    std::string host;
    std::uint16_t port = 443;
    /// From the first "/" on; may be empty.
    std::string target;

    std::string text() const;
};

/// Takes a host name or an IPv4 address, and no user information.
Result<HttpsUrl> parse_https_url(std::string_view text);

} // namespace quorvine::http
