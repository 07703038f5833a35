#pragma once

#include "auth/account_scope.hpp"
#include "auth/replies.hpp"

namespace quorvine::auth {

/// What the dashboard may see of a registered Riot ID.
struct RiotIdSummary {
    std::uint32_t rid = 0;
    std::string game_name;
    std::string tag_line;
    std::string region;

    bool operator==(const RiotIdSummary&) const = default;
};
JSON_RECORD_FORM(RiotIdSummary);

/// Times are Unix seconds. On the offline grace only what was kept on this machine is known.
struct SignedIn {
    /// The last verification by the service; nothing while it can be reached.
    std::optional<std::int64_t> offline_since;
    std::string user_id;
    std::string user_name;
    std::vector<RiotIdSummary> riot_ids;
    std::optional<std::string> email;
    std::optional<ReviewAllowance> review;
    /// A rid.
    std::optional<std::uint32_t> selected;
    std::int64_t expires_at = 0;
    bool age_confirmed = false;
    bool is_admin = false;

    bool operator==(const SignedIn&) const = default;
};

struct AccountDeleted {
    std::string user_id;

    bool operator==(const AccountDeleted&) const = default;
};

using CommunitySessionState = std::variant<LoggedOut, LoggingIn, SignedIn, SessionExpired, AccountDeleted>;

} // namespace quorvine::auth
