#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvine::http {

struct Header {
    std::string name;
    std::string value;

    bool operator==(const Header&) const = default;
};

using Headers = std::vector<Header>;

/// The value of the first header of that name, in any letter case.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

/// Whether a Host value names our own port by a loopback name. A page that reaches the port through
/// a rebound DNS name cannot send such a value.
bool loopback_host_allowed(std::string_view host, std::uint16_t port);

/// Empty for a status that we never send.
std::string_view reason_phrase(std::uint16_t status);
/// The status line, the headers in their order and the empty line.
std::string format_response_head(std::uint16_t status, const Headers& headers);

} // namespace quorvine::http
