/*
 * Decides whether a request head may go further, before a body is read. The guards run in a fixed
 * order and the first that objects supplies the answer. A first visit carries the token in its
 * query and is redirected with a cookie; later requests must show that cookie.
 */
#include "server/request.hpp"

#include "server/guards.hpp"

namespace quorvine::server {
namespace {

std::optional<TokenQuery> offered_token(const Request& request) {
    // A token counts only on a GET of `/` with a query. Elsewhere the request goes on to the
    // cookie check.
    if (request.head.method != "GET" || request.target.path != "/" || !request.target.query)
        return std::nullopt;
    return take_token_query(*request.target.query);
}

/// The redirect takes the token out of the address, where the page's scripts could read it.
Answer trade_for_cookie(const TokenQuery& query) {
    return {302,
            {{"Set-Cookie", fmt::format("{}={}; HttpOnly; SameSite=Lax; Path=/", session_cookie_name,
                                        query.token.reveal())},
             {"Location", query.rest.empty() ? "/" : "/?" + query.rest},
             {"Content-Length", "0"}}};
}

} // namespace

Result<Request, Answer> admit_request(http::RequestHead head, const ServerIdentity& identity) {
    auto target = http::parse_request_target(head.target);
    if (!target || !http::decode_header_values(head) || has_doubtful_framing(head))
        return fail(refusal(400));

    // Body and scope are still empty here, so the guards below may look at head and target only.
    Request request{std::move(head), std::move(*target)};
    if (!host_header_allowed(request.head, identity.port))
        return fail(refusal(403));
    if (!request.is_read() && !origin_header_allowed(request.head, identity.port))
        return fail(refusal(403));
    // Must precede the cookie check, since a first visit has no cookie yet. A wrong token is
    // refused even if a valid cookie comes with it.
    if (const auto query = offered_token(request))
        return fail(query->token == identity.token ? trade_for_cookie(*query) : refusal(403));
    if (!has_session_cookie(request.head, identity.token))
        return fail(refusal(403));
    if (is_unsafe_path(request.target.path))
        return fail(refusal(400));
    // Leaves GET, HEAD, POST and PUT. `matches` in routes.cpp relies on this, as it does not look
    // at the method for a `PostOrPut` row.
    if (!request.is_read() && request.head.method != "POST" && request.head.method != "PUT")
        return fail(refusal(405));
    return request;
}

} // namespace quorvine::server
