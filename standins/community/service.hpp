#pragma once

#include "auth/community_client.hpp"
#include "auth/session_store.hpp"
#include "base/guarded.hpp"
#include "community/match.hpp"
#include "https/handler.hpp"
#include "platform/clock.hpp"

namespace quorvine::standin {

struct ServiceState;

struct User {
    std::string id = "user-1";
    std::string name = "はやて";
    std::string email = "hayate@example.com";
    /// Their rids count from 1 across all users, in the order of registration.
    std::vector<Player> riot_ids;
    bool is_admin = false;
    bool age_confirmed = true;
    bool reviews_enabled = true;
    std::uint32_t review_limit = 20;
};

/// What is answered in place of the real answer.
struct Fault {
    /// For every request whose path begins so.
    std::string path = "/";
    std::uint16_t status = 500;
    /// Of the error envelope.
    std::string code;
    std::optional<std::uint32_t> retry_after;
    /// Takes the place of the error envelope.
    std::optional<std::string> body;
    Delivery delivery = Delivery::Whole;
    /// Nothing for until `clear_faults`.
    std::optional<std::uint32_t> times;
};
JSON_RECORD_FORM(Fault);

/// The community service of docs/community-api.md, in memory. Any thread may call it.
class CommunityService {
public:
    static constexpr std::chrono::seconds session_lifetime = std::chrono::days(30);

    explicit CommunityService(platform::WallClock clock = platform::utc_now);
    ~CommunityService();

    /// For `HttpsServer::start`. Like the client below it refers to this object.
    Handler handler();
    /// For a client that reaches the service without a socket.
    auth::ClientConfig in_process_config();

    void add_user(const User& user);
    /// Makes a game account known to the Riot ID search. Those of users and matches are known already.
    void add_player(const Player& player);
    /// Replaces a match of the same id.
    void add_match(const Match& match);
    /// The login page then signs this user in without asking.
    void approve_sign_ins_as(std::optional<std::string> user_id);

    /// As if the user had signed in just now.
    auth::CommunityStoredSession open_session(const std::string& user_id);
    void revoke_sessions();
    void delete_user(const std::string& user_id);
    void set_admin(const std::string& user_id, bool is_admin);

    void add_fault(Fault fault);
    void go_offline() { add_fault({.delivery = Delivery::Dropped}); }
    void clear_faults();

    /// Such as "POST /api/match", oldest first.
    std::vector<std::string> requests() const;

private:
    Response handle(const Request& request);

    std::unique_ptr<Guarded<ServiceState>> state_;
};

} // namespace quorvine::standin
