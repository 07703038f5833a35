#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/https/back_end.hpp"

namespace quorvine::platform {
namespace https {
namespace {

bool stays_on_its_line(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Secret bearer_line(const Secret& token) {
    constexpr std::string_view start = "Authorization: Bearer ";
    std::string text;
    text.reserve(start.size() + token.reveal().size()); // growing would leave an unwiped copy
    const Secret line(text.append(start).append(token.reveal()));
    wipe_secret(text);
    return line;
}

/// WinHTTP takes a connection that ends early for the end of the body.
bool is_cut_off(const HttpsReply& reply) {
    if (reply.status == 204 || reply.status == 304)
        return false;
    const auto announced = http::find_header(reply.headers, "content-length");
    return announced && reply.body.size() < parse_integer<std::uint64_t>(*announced).value_or(0);
}

} // namespace

std::vector<Secret> header_lines(const HttpsRequest& request) {
    std::vector<Secret> lines;
    for (const auto& [name, value] : request.headers)
        if (!name.empty() && !contains(name, ":") && stays_on_its_line(name) && stays_on_its_line(value))
            lines.emplace_back(name + ": " + value);
    if (request.bearer && stays_on_its_line(request.bearer->reveal()))
        lines.push_back(bearer_line(*request.bearer));
    return lines;
}

bool bypasses_proxy(const HttpsRequest& request) {
    return request.url.host == "127.0.0.1";
}

void add_reply_header(HttpsReply& reply, std::string_view line) {
    if (const auto header = split_first(line, ":"))
        reply.headers.push_back({ascii_lower(header->first), std::string(trim(header->second, " \t\r\n"))});
}

Result<void> check_room(const HttpsRequest& request, const HttpsReply& reply, std::size_t further_bytes) {
    if (reply.body.size() + further_bytes > request.max_reply_mib << 20)
        return fail(fmt::format("サーバー応答サイズが上限（{} MiB）を超えました", request.max_reply_mib));
    return {};
}

} // namespace https

Result<HttpsReply> https_exchange(const HttpsRequest& request) {
    Result<HttpsReply> reply = https::perform(request);
    if (reply && https::is_cut_off(*reply))
        return fail(fmt::format("{}応答が途中で切れました", https::read_failed));
    return reply;
}

} // namespace quorvine::platform
