/*
 * Answers the request with which the browser returns from the sign-in to a port on this machine.
 * `answer_callback_request` checks form, host, method and path in that order, then `answer_query`
 * checks the state before it looks at an error or a code. An outcome goes with the answer only if
 * the state fits and one of the two is present; otherwise there is just a response for the
 * browser.
 */
#include "auth/callback_answer.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "http/request_head.hpp"
#include "http/url.hpp"

namespace quorvine::auth {
namespace {

struct Page {
    std::string_view title;
    std::string_view heading;
    std::string_view text;
    std::string_view style =
        "<style>body{font-family:system-ui,sans-serif;max-width:480px;margin:64px auto;padding:0 16px;text-align:center;}</style>";
};

constexpr Page invalid_request_page{.title = "無効なリクエスト - Kivra",
                                    .heading = "無効な認証コールバックです",
                                    .text = "アプリからもう一度ログインをやり直してください。",
                                    .style = ""};
constexpr Page interruption_page{
    .title = "ログイン中断 - Kivra",
    .heading = "ログインは完了しませんでした",
    .text = "連携がキャンセルまたは拒否されました。このタブを閉じて Kivra アプリへ戻ってください。"};
constexpr Page completion_page{
    .title = "ログイン完了 - Kivra",
    .heading = "ログイン完了",
    .text = "認証情報を受け取りました。このタブを閉じて Kivra アプリへ戻ってください。"};

// `body.size()` counts bytes, as Content-Length requires, so the Japanese pages need no separate
// count. The policy blocks everything but inline styles, which the pages use.
std::string response_of(std::uint16_t status, std::string content_type, std::string_view body) {
    http::Headers headers{
        {"Content-Type", std::move(content_type)},
        {"Content-Length", std::to_string(body.size())},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
        {"Connection", "close"},
    };
    // HTTP requires a 405 to name the allowed methods.
    if (status == 405)
        headers.push_back({"Allow", "GET"});
    return http::format_response_head(status, headers).append(body);
}

// The texts are inserted without escaping, so a `Page` must hold fixed text and nothing from the
// request.
std::string page_response(std::uint16_t status, const Page& page) {
    return response_of(status, "text/html; charset=utf-8",
                       fmt::format(R"(<!doctype html><html lang="ja"><head><meta charset="utf-8">)"
                                   R"(<meta name="referrer" content="no-referrer"><title>{}</title>{}</head>)"
                                   R"(<body><h1>{}</h1><p>{}</p></body></html>)",
                                   page.title, page.style, page.heading, page.text));
}

CallbackAnswer refusal(std::uint16_t status, std::optional<std::string_view> text = {}) {
    return {response_of(status, "text/plain; charset=utf-8", text.value_or(http::reason_phrase(status)))};
}

// The name must arrive in lower case. A host that is not UTF-8 is passed over, and without a
// usable one the request counts as addressed elsewhere.
bool is_addressed_to(const http::RequestHead& head, std::uint16_t port) {
    for (const auto& [name, value] : head.headers)
        if (name == "host" && is_valid_utf8(value))
            return http::loopback_host_allowed(value, port);
    return false;
}

// An empty value counts as missing: "error=&otc=abc" is taken as a code, not as an error.
std::optional<std::string> filled_value(std::string_view query, std::string_view name) {
    std::optional<std::string> value = http::query_value(query, name);
    if (value == "")
        return std::nullopt;
    return value;
}

CallbackAnswer answer_query(std::string_view query, std::string_view expected_state) {
    const std::optional<std::string> state = http::query_value(query, "state");
    // Comes first, so a request with a foreign state can neither end the sign-in nor deliver a
    // code. A missing and a wrong state get the same page.
    if (!state || !constant_time_eq(*state, expected_state))
        return {page_response(400, invalid_request_page)};
    // An error wins over a code when both are present.
    if (const std::optional<std::string> error = filled_value(query, "error"))
        return {page_response(200, interruption_page),
                CallbackOutcome(fail(CallbackError{*error, filled_value(query, "error_description")}))};
    std::optional<std::string> otc = filled_value(query, "otc");
    if (!otc)
        return refusal(400, "Missing otc or error parameter");
    const Secret code(*otc);
    // Clears the plain copy, which must wait until `code` has been made from it.
    wipe_secret(*otc);
    return {page_response(200, completion_page), CallbackOutcome(code)};
}

} // namespace

CallbackAnswer answer_callback_request(std::string_view request, std::uint16_t port, std::string_view state) {
    auto head = http::parse_request_head(request);
    if (!head)
        return refusal(400);
    if (!is_addressed_to(*head, port))
        return refusal(403);
    if (head->method != "GET")
        return refusal(405);
    // "/callback?state=s&otc=c" splits into "/callback" and "state=s&otc=c". Without a "?" the
    // query is empty, and "/callback" alone ends at the 400 page for want of a state.
    const auto [path, query] = split_first(head->target, "?").value_or(TextPair(head->target, ""));
    if (path != "/callback")
        return refusal(404);
    CallbackAnswer answer = answer_query(query, state);
    // The target contains the code and the state, so it is wiped, but only after `answer_query`
    // has read the query.
    wipe_secret(head->target);
    return answer;
}

} // namespace quorvine::auth
