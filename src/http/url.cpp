/*
 * Splits request targets, query strings and HTTPS base URLs into their parts by cutting views at
 * delimiters. Parts are copied into strings when a result is built, so results do not depend on
 * the input's lifetime. Targets and URLs are kept in their escaped form; percent-decoding takes
 * place when a single query value is asked for.
 */
#include "http/url.hpp"

#include "base/encoding.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::http {
namespace {

/// Wider than RFC 3986, because browsers send "|", "{" and their like unescaped.
bool is_uri_character(char c) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7f.
    return c > ' ' && c < '\x7f' && c != '<' && c != '>';
}

bool is_authority(std::string_view text) {
    return !text.empty() && text.find_first_of("/?\\\"^`{|}") == std::string_view::npos;
}

/// The text before the first of the characters, and the rest.
TextPair cut_before(std::string_view text, std::string_view characters) {
    // When none of the characters occurs, npos is cut to the size, so the first part is the whole
    // text and the rest is empty.
    const std::size_t end = std::min(text.find_first_of(characters), text.size());
    return {text.substr(0, end), text.substr(end)};
}

RequestTarget split_query(std::string_view text) {
    const auto [path, query] = cut_before(text, "?");
    // "/a?" has an empty query and "/a" has none; the "?" still in front of the query tells them
    // apart.
    return {std::string(path.empty() ? "/" : path),
            query.empty() ? std::nullopt : std::optional<std::string>(query.substr(1))};
}

} // namespace

std::optional<RequestTarget> parse_request_target(std::string_view target) {
    if (!std::ranges::all_of(target, is_uri_character))
        return std::nullopt;
    // The fragment goes first, so that a "?" or "://" inside it cannot affect the steps below.
    target = cut_before(target, "#").first;
    if (target.starts_with('/') || target == "*")
        return split_query(target);
    const auto absolute = split_first(target, "://");
    // A bare "example.com:443" ends here and gives an empty path; an empty target fails
    // is_authority.
    if (!absolute)
        return is_authority(target) ? std::optional(RequestTarget{}) : std::nullopt;
    const auto [authority, rest] = cut_before(absolute->second, "/?");
    if (!is_dotted_name(absolute->first) || !is_authority(authority))
        return std::nullopt;
    return split_query(rest);
}

std::optional<std::string> query_value(std::string_view query, std::string_view name) {
    std::optional<std::string_view> last;
    // A piece without "=" is a name with an empty value. A later match overwrites an earlier one,
    // so "a=1&a=2" gives "2" for "a".
    for (const std::string_view piece : split(query, "&"))
        if (const auto [key, value] = split_first(piece, "=").value_or(TextPair(piece, "")); key == name)
            last = value;
    if (!last)
        return std::nullopt;
    // Plus signs must be replaced before percent-decoding, or an escaped "%2B" would turn into a
    // space as well.
    return utf8_lossy(percent_decode(replace_all(*last, "+", " ")));
}

bool is_dotted_name(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '.'; });
}

std::string HttpsUrl::text() const {
    return port == 443 ? fmt::format("https://{}{}", host, target)
                       : fmt::format("https://{}:{}{}", host, port, target);
}

Result<HttpsUrl> parse_https_url(std::string_view text) {
    const auto rest = strip_prefix(text, "https://");
    if (!rest)
        return fail(text.starts_with("http://") ? "接続先は HTTPS が必須です"
                                                : "接続先は https:// で始まる必要があります");
    const auto [authority, target] = cut_before(*rest, "/");
    if (authority.empty() || contains(authority, "@"))
        return fail("ベース URL のホスト部が不正です");
    // Splits at the last colon. A bracketed IPv6 address or a second colon leaves characters in
    // the host that is_dotted_name refuses.
    const auto [host, port_text] = split_last(authority, ":").value_or(TextPair(authority, "443"));
    const auto port = parse_integer<std::uint16_t>(port_text);
    if (!port)
        return fail("ベース URL のポート番号が不正です");
    if (*port == 0)
        return fail("ベース URL のポート番号が 0 です");
    if (!is_dotted_name(host))
        return fail("ベース URL のホスト名が不正です");
    return HttpsUrl{std::string(host), *port, std::string(target)};
}

} // namespace quorvine::http
