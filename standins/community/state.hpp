#pragma once

#include "community/service.hpp"
#include "json/json.hpp"

#include <map>
#include <set>

// What the stand-in's routes share.
namespace quorvine::standin {

struct Account {
    auth::MeResult profile;
    std::int64_t joined_at = 0;
    bool is_deleted = false;
    /// The ids of the matches that have been reviewed.
    std::set<std::string> reviews;
    /// By match id and then by scene.
    std::map<std::string, json::Object> plans;
};

struct Session {
    std::string user_id;
    std::int64_t expires_at = 0;
};

/// What a one-time code stands for.
struct Grant {
    std::string user_id;
    std::string code_challenge;
};

struct ServiceState {
    platform::WallClock clock;
    std::map<std::string, Account> accounts;
    std::map<std::string, Session, std::less<>> sessions;
    std::map<std::string, Grant> grants;
    std::optional<std::string> approved_user;
    /// By "name#tag" in lower case.
    std::map<std::string, Player> players;
    std::map<std::string, Player> candidates;
    std::map<std::string, Match> matches;
    std::vector<auth::AdminInvite> invites;
    std::vector<auth::AdminAllowedEmail> allowed_emails;
    std::vector<Fault> faults;
    std::vector<std::string> requests;
    std::uint32_t last_rid = 0;
    std::uint64_t last_email_id = 0;

    std::int64_t now() const { return clock().unix_seconds; }
    auth::CommunityStoredSession open_session(const std::string& user_id);
    auth::RegisteredRiotId register_riot_id(Account& account, const Player& player);
};

/// A request whose bearer has been checked.
struct Call {
    ServiceState& state;
    const Request& request;
    json::Value body;
    /// What stood for the "*" in the route's path.
    std::uint64_t number;
    std::string token;
    Session& session;
    Account& account;

    std::string text(std::string_view key) const { return body[key].as_string().value_or(""); }
};

/// An error answer is passed up like any other failure.
template <class T>
using Checked = Result<T, Response>;
using Answer = Checked<Response>;

struct Route {
    std::string_view method;
    std::string_view path;
    Answer (*answer)(Call&);
};

std::span<const Route> account_routes();
std::span<const Route> match_routes();
std::span<const Route> admin_routes();

// These two need no session.
Answer show_login_page(ServiceState& state, const Request& request);
Answer exchange_code(ServiceState& state, const Request& request);

template <class Body>
Response json_response(const Body& body, std::uint16_t status = 200) {
    return {status, {{"Content-Type", "application/json"}}, json::to_compact(body)};
}

tl::unexpected<Response> refuse(std::uint16_t status, std::string_view code);
std::string random_token();

} // namespace quorvine::standin
