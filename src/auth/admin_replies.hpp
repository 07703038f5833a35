#pragma once

#include "base/secret.hpp"
#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// What the service answers its administrators. Times are Unix seconds.
namespace quorvine::auth {

struct AdminInviteUser {
    std::string name;
    std::string email;
    std::int64_t joined_at = 0;
};
JSON_RECORD_FORM(AdminInviteUser);

struct AdminInvite {
    std::uint64_t id = 0;
    std::string label;
    std::uint32_t max_uses = 0;
    std::uint32_t used = 0;
    std::int64_t created_at = 0;
    std::int64_t expires_at = 0;
    std::optional<std::int64_t> revoked_at;
    /// In the service's words: "active", "used_up", "expired" or "revoked".
    std::string status;
    std::vector<AdminInviteUser> users;
};
JSON_RECORD_FORM(AdminInvite);

struct AdminInviteList {
    std::vector<AdminInvite> invites;
};
JSON_RECORD_FORM(AdminInviteList);

struct CreatedInvite {
    /// No other reply carries it.
    Secret code;
    AdminInvite invite;
};
JSON_RECORD_FORM(CreatedInvite);

struct RevokedInvite {
    AdminInvite invite;
};
JSON_RECORD_FORM(RevokedInvite);

struct AdminAllowedEmailUser {
    std::string name;
    std::int64_t joined_at = 0;
};
JSON_RECORD_FORM(AdminAllowedEmailUser);

struct AdminAllowedEmail {
    std::uint64_t id = 0;
    std::string email;
    std::string label;
    std::int64_t created_at = 0;
    std::optional<AdminAllowedEmailUser> user;
};
JSON_RECORD_FORM(AdminAllowedEmail);

struct AdminAllowedEmailList {
    std::vector<AdminAllowedEmail> emails;
    std::optional<bool> truncated;
};
JSON_RECORD_FORM(AdminAllowedEmailList);

struct AddedAllowedEmailBody {
    AdminAllowedEmail email;
};
JSON_RECORD_FORM(AddedAllowedEmailBody);

struct AddedAllowedEmail {
    AdminAllowedEmail email;
    /// False when the address was on the list already.
    bool created = false;
};
JSON_RECORD_FORM(AddedAllowedEmail);

} // namespace quorvine::auth
