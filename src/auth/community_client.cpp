#include "auth/community_client.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

namespace quorvine::auth {
namespace {

constexpr std::size_t longest_version = 32;
constexpr std::chrono::seconds review_receive_timeout{100};

Result<http::HttpsUrl> parse_base_url(std::string_view text) {
    text = trim(text);
    while (text.ends_with('/'))
        text.remove_suffix(1);
    if (text.empty())
        return fail("ベース URL が空です");
    if (contains(text, "?") || contains(text, "#"))
        return fail("ベース URL にクエリやフラグメントは含められません");
    return http::parse_https_url(text);
}

http::Headers request_headers(const ClientConfig& config, bool has_body) {
    http::Headers headers{{"Accept", "application/json"}};
    if (has_body)
        headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    if (config.app_version.size() <= longest_version && http::is_dotted_name(config.app_version))
        headers.push_back({"X-Quorvine-App-Version", config.app_version});
    if (!config.os_version.empty() && config.os_version.size() <= longest_version &&
        config.os_version.find_first_not_of("0123456789.") == std::string::npos)
        headers.push_back({"X-Quorvine-Os-Version", config.os_version});
    return headers;
}

std::optional<std::uint32_t> numeric_header(const platform::HttpsReply& reply, std::string_view name) {
    return parse_integer<std::uint32_t>(http::find_header(reply.headers, name).value_or(""));
}

bool has_length(std::string_view text, std::size_t least, std::size_t most) {
    const std::size_t count = count_characters(text);
    return count >= least && count <= most;
}

} // namespace

std::optional<std::string> parse_riot_id(std::string_view text) {
    const auto parts = split_last(text, "#");
    if (!parts)
        return std::nullopt;
    const std::string_view name = trim(parts->first);
    const std::string_view tag = trim(parts->second);
    if (!has_length(name, 3, 16) || !has_length(tag, 3, 5) || contains(name, "#"))
        return std::nullopt;
    return riot_id_text(name, tag);
}

AuthResult<CommunityClient> CommunityClient::create(ClientConfig config) {
    Result<http::HttpsUrl> base = parse_base_url(config.base_url);
    if (!base)
        return fail(ServiceUrlInvalid{base.error().message});
    return CommunityClient(std::move(*base), std::move(config));
}

ApiResult<ApiReply> CommunityClient::send_api_request(std::string_view method, std::string_view path,
                                                      std::optional<Secret> token,
                                                      std::optional<std::string> body) const {
    platform::HttpsRequest request{.method = std::string(method),
                                   .url = base_,
                                   .user_agent = "quorvine-auth/0.1",
                                   .bearer = std::move(token),
                                   .body = std::move(body),
                                   .ca_file = config_.ca_file};
    request.url.target += path;
    request.headers = request_headers(config_, request.body.has_value());
    if (path == "/api/reviews" || path == "/api/reviews/video")
        request.timeouts.receive = review_receive_timeout;

    Result<platform::HttpsReply> reply = config_.transport(request);
    if (request.body) // that of the code exchange holds the verifier
        wipe_secret(*request.body);
    if (!reply)
        return fail(network_or_server_error(reply.error().message));
    return ApiReply{.status = reply->status,
                    .body = std::move(reply->body),
                    .retry_after = numeric_header(*reply, "Retry-After"),
                    .session_expires_at = numeric_header(*reply, "X-Quorvine-Session-Expires-At")};
}

} // namespace quorvine::auth
