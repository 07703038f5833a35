/*
 * Calls a host's handler directly in place of an HTTPS exchange, translating the client's request
 * for it and its response back.
 */
#include "https/handler.hpp"

namespace quorvine::standin {

Result<platform::HttpsReply> exchange_in_process(const Handler& handler,
                                                 const platform::HttpsRequest& request) {
    const std::optional<http::RequestTarget> target = http::parse_request_target(request.url.target);
    if (!target)
        return fail("the target is not a URI");
    // Copied because the bearer token, which the client keeps apart, has to reach the handler as
    // an ordinary header.
    http::Headers headers = request.headers;
    if (request.bearer)
        headers.push_back({"Authorization", fmt::format("Bearer {}", request.bearer->reveal())});
    // A missing query or body becomes empty text, so the handler cannot tell the two apart.
    Response response = handler(
        {request.method, target->path, target->query.value_or(""), headers, request.body.value_or("")});
    if (response.delivery != Delivery::Whole)
        return fail("no whole answer came");
    return platform::HttpsReply{response.status, std::move(response.headers), std::move(response.body)};
}

} // namespace quorvine::standin
