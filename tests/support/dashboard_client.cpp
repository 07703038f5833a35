/*
 * Learns the port and token from the first line that the application prints, then sends every
 * request over a new connection. Nothing is modified after construction, which is what lets
 * threads share a client.
 */
#include "support/dashboard_client.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "json/json.hpp"

namespace quorvine::test {

DashboardClient::DashboardClient(RunningApp& app) {
    // An application that ends early also ends the wait, and is then told apart by the second
    // check.
    if (!eventually([&] { return contains(app.output(), "\n") || !app.is_running(); }) || !app.is_running())
        throw std::runtime_error("quorvine-dev printed no address");
    url_ = split_lines(app.output()).at(0);
    const auto [port, token] = split_first(strip_prefix(url_, "http://127.0.0.1:").value(), "/?t=").value();
    port_ = parse_integer<std::uint16_t>(port).value();
    token_ = token;
}

Reply DashboardClient::request(std::string_view method, std::string_view target,
                               std::string_view json_body) const {
    // The length is in bytes, and a request without a body announces 0.
    return RawClient(port_).exchange(fmt::format(
        "{0} {1} HTTP/1.1\r\nHost: 127.0.0.1:{2}\r\nOrigin: http://127.0.0.1:{2}\r\n"
        "Cookie: quorvine_token={3}\r\nContent-Type: application/json\r\nContent-Length: {4}\r\n\r\n{5}",
        method, target, port_, token_, json_body.size(), json_body));
}

json::Value DashboardClient::get(std::string_view target) const {
    const Reply reply = request("GET", target);
    if (reply.status != 200)
        throw std::runtime_error(fmt::format("{} answered {} {}", target, reply.status, reply.body));
    return must(json::parse(reply.body));
}

Reply DashboardClient::order(json::Object action) const {
    return request("POST", "/api/desktop", json::to_compact(action));
}

} // namespace quorvine::test
