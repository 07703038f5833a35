/*
 * Sets up what a profile needs to sign in and acts as the user in the browser. The application
 * runs a script in place of the browser, which leaves the address in a file; `sign_in` picks it up
 * there and visits the login page itself. The account and order helpers wait for the session check
 * before they go on.
 */
#include "e2e/community.hpp"

#include "community/browser.hpp"
#include "platform/files.hpp"
#include "json/json.hpp"

#include <future>

namespace quorvine::test {

Community::Community(Profile& profile)
    : server_(must(standin::HttpsServer::start(service.handler(), {.ca_file = folder_ / "ca.pem"}))) {
    service.add_user({.riot_ids = {player}});
    for (const auto& [name, value] : keyring_.environment())
        profile.environment[name] = value;

    // The address is written under another name and then moved, so a reader that finds the note
    // finds it whole.
    const Path browser = folder_.write(
        "bin/xdg-open", "#!/bin/sh\nprintf %s \"$1\" >\"$0.new\" && mv \"$0.new\" \"$0.url\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // Put first in PATH, so that this script is found before the system's `xdg-open`.
    profile.environment["PATH"] = fmt::format("{}:{}", to_utf8(browser.parent_path()), std::getenv("PATH"));
}

std::vector<std::string> Community::flags(std::vector<std::string> more) const {
    more.insert(more.end(),
                {"--no-window", "--community-url", server_.url(), "--ca-file", to_utf8(folder_ / "ca.pem")});
    return more;
}

void Community::sign_in(const DashboardClient& dashboard, const std::string& user_id) const {
    // An order sent while the stored session is still being checked would be refused.
    restored_account(dashboard);
    // The answer comes only after the login page is visited, which happens below on this thread.
    std::future<Reply> answer = std::async(std::launch::async, [&] {
        return dashboard.order({{"action", "login"}, {"switch", false}});
    });
    must(standin::visit_login_page({.base_url = server_.url(), .ca_file = folder_ / "ca.pem"},
                                   take_opened_url() + "&user=" + user_id));
    if (const Reply reply = answer.get(); reply.status != 200)
        throw std::runtime_error("the sign-in failed: " + reply.body);
}

std::string Community::take_opened_url() const {
    const Path note = folder_ / "bin/xdg-open.url";
    if (!eventually([&] { return platform::path_exists(note); }))
        throw std::runtime_error("no browser was opened");
    std::string url = must(platform::read_file(note));
    // Removed so that the next call waits for a new address instead of returning this one.
    must(platform::remove_file(note));
    return url;
}

json::Value restored_account(const DashboardClient& dashboard) {
    json::Value account;
    const auto is_restored = [&] {
        account = dashboard.get("/api/desktop")["account"];
        // True for an open session too: it tells that the check is over, not that nobody is signed
        // in.
        return account["can_login"] == true;
    };
    if (!eventually(is_restored))
        throw std::runtime_error("the session was not restored");
    return account;
}

Reply order_community(const DashboardClient& dashboard, const json::Object& operation) {
    // The generation is read anew for each order, as it may have changed since the last one.
    const json::Value order = json::Object{{"action", "community"},
                                           {"generation", restored_account(dashboard)["generation"]},
                                           {"operation", operation}};
    return dashboard.request("POST",
                             operation.contains("video") ? "/api/desktop/review-video" : "/api/desktop",
                             json::to_compact(order));
}

} // namespace quorvine::test
