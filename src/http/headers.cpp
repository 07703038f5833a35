/*
 * Provides the header work for both directions of HTTP: looking up a header, checking a Host value
 * against a port, and writing the head of a response. The lookups are linear scans over short
 * lists.
 */
#include "http/headers.hpp"

#include "base/text.hpp"

#include <fmt/core.h>

namespace quorvine::http {
namespace {

constexpr std::pair<std::uint16_t, std::string_view> reason_phrases[] = {
    {200, "OK"},
    {206, "Partial Content"},
    {302, "Found"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {409, "Conflict"},
    {416, "Range Not Satisfiable"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
};

} // namespace

// The result points into the given headers, so it must not outlive or survive a change to them.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
    for (const Header& header : headers)
        if (eq_ignore_ascii_case(header.name, name))
            return header.value;
    return std::nullopt;
}

bool loopback_host_allowed(std::string_view host, std::uint16_t port) {
    // The port is required: for 8080, "LOCALHOST:8080" passes, while "localhost" and
    // "localhost:80" do not.
    const auto name = strip_suffix(host, fmt::format(":{}", port));
    return name && (*name == "127.0.0.1" || eq_ignore_ascii_case(*name, "localhost"));
}

std::string_view reason_phrase(std::uint16_t status) {
    for (const auto& [code, phrase] : reason_phrases)
        if (code == status)
            return phrase;
    return {};
}

std::string format_response_head(std::uint16_t status, const Headers& headers) {
    // For an unlisted status the phrase is empty, but the space before it stays.
    std::string head = fmt::format("HTTP/1.1 {} {}\r\n", status, reason_phrase(status));
    for (const Header& header : headers)
        head.append(header.name).append(": ").append(header.value).append("\r\n");
    // This empty line separates the head from the body; without it a client would read the body as
    // more headers.
    head.append("\r\n");
    return head;
}

} // namespace quorvine::http
