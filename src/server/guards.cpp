/*
 * Checks on a request's head that need nothing but the head itself, the port and the session
 * token. They share two helpers that collect header values as views, which are valid only as long
 * as the head they came from.
 */
#include "server/guards.hpp"

#include "base/encoding.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::server {
namespace {

// Names are compared exactly, so callers pass them in lower case. Repeated headers each give a
// value, which lets callers count them.
std::vector<std::string_view> header_values(const http::RequestHead& head, std::string_view name) {
    std::vector<std::string_view> values;
    for (const http::Header& header : head.headers)
        if (header.name == name)
            values.push_back(header.value);
    return values;
}

/// The trimmed items of every header of that name.
std::vector<std::string_view> list_items(const http::RequestHead& head, std::string_view name,
                                         std::string_view separator) {
    std::vector<std::string_view> items;
    for (const std::string_view value : header_values(head, name))
        for (const std::string_view item : split(value, separator))
            items.push_back(trim(item));
    return items;
}

} // namespace

bool host_header_allowed(const http::RequestHead& head, std::uint16_t port) {
    const auto hosts = header_values(head, "host");
    return hosts.size() == 1 && http::loopback_host_allowed(hosts[0], port);
}

bool origin_header_allowed(const http::RequestHead& head, std::uint16_t port) {
    const auto origins = header_values(head, "origin");
    const auto origin = origins.size() == 1 ? split_first(origins[0], "://") : std::nullopt;
    return origin && eq_ignore_ascii_case(origin->first, "http") &&
           http::loopback_host_allowed(origin->second, port);
}

// The query "a=1&t=x&b=2" gives the token "x" and the rest "a=1&b=2".
std::optional<TokenQuery> take_token_query(std::string_view query) {
    std::optional<Secret> token;
    std::vector<std::string_view> kept;
    for (const std::string_view parameter : split(query, "&")) {
        if (const auto value = strip_prefix(parameter, "t=")) {
            // Tested after decoding, and for each "t" in turn: one bad value refuses the query
            // even if a later one is good.
            if (!is_valid_utf8(token.emplace(percent_decode(*value)).reveal()))
                return std::nullopt;
        } else if (!parameter.empty()) {
            kept.push_back(parameter);
        }
    }
    if (!token)
        return std::nullopt;
    return TokenQuery{*token, join(kept, "&")};
}

bool has_session_cookie(const http::RequestHead& head, const Secret& token) {
    return std::ranges::any_of(list_items(head, "cookie", ";"), [&](std::string_view item) {
        // Splits at the first "=" only, so a value may itself contain that sign.
        const auto cookie = split_first(item, "=");
        // The time taken must not tell how much of a guessed token was right.
        return cookie && trim(cookie->first) == session_cookie_name &&
               constant_time_eq(trim(cookie->second), token.reveal());
    });
}

bool is_unsafe_path(std::string_view path) {
    using namespace std::string_view_literals;
    // Escapes may use either letter case, so "%2E%2e" has to match as well.
    const std::string lowered = ascii_lower(path);
    // The `sv` suffix keeps the length of "\0" at one; as a plain C string it would be empty.
    for (const std::string_view part : {"\\"sv, "\0"sv, "%2e%2e"sv, "%2f"sv, "%5c"sv, "%00"sv})
        if (contains(lowered, part))
            return true;
    // Compares whole segments: "/a/../b" is refused, while "/a..b" passes this test.
    return std::ranges::any_of(split(path, "/"),
                               [](std::string_view segment) { return segment == "." || segment == ".."; });
}

bool has_doubtful_framing(const http::RequestHead& head) {
    return !header_values(head, "transfer-encoding").empty() ||
           header_values(head, "content-length").size() > 1;
}

bool wants_keep_alive(const http::RequestHead& head) {
    const auto options = list_items(head, "connection", ",");
    const auto asks_for = [&](std::string_view wanted) {
        return std::ranges::any_of(options,
                                   [&](auto option) { return eq_ignore_ascii_case(option, wanted); });
    };
    // "close" wins over everything else. Without it, HTTP/1.1 stays open by default, and an older
    // version only if it asks for "keep-alive".
    return !asks_for("close") && (head.version == http::Version::Http11 || asks_for("keep-alive"));
}

} // namespace quorvine::server
