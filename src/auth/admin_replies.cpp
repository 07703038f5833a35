/*
 * Lists the JSON fields of the service's replies to administrators, one entry for each struct
 * member. Records that are part of others, such as `AdminInviteUser` in `AdminInvite`, have their
 * own table, placed before that of the record holding them. A change to a struct's members has to
 * be matched here.
 */
#include "auth/admin_replies.hpp"

#include "json/table.hpp"

namespace quorvine::auth {

JSON_RECORD(AdminInviteUser, JSON_FIELD(name), JSON_FIELD(email), JSON_FIELD(joined_at))

JSON_RECORD(AdminInvite, JSON_FIELD(id), JSON_FIELD(label), JSON_FIELD(max_uses), JSON_FIELD(used),
            JSON_FIELD(created_at), JSON_FIELD(expires_at), JSON_FIELD(revoked_at), JSON_FIELD(status),
            JSON_FIELD(users))

JSON_RECORD(AdminInviteList, JSON_FIELD(invites))

JSON_RECORD(CreatedInvite, JSON_FIELD(code), JSON_FIELD(invite))

JSON_RECORD(RevokedInvite, JSON_FIELD(invite))

JSON_RECORD(AdminAllowedEmailUser, JSON_FIELD(name), JSON_FIELD(joined_at))

JSON_RECORD(AdminAllowedEmail, JSON_FIELD(id), JSON_FIELD(email), JSON_FIELD(label), JSON_FIELD(created_at),
            JSON_FIELD(user))

JSON_RECORD(AdminAllowedEmailList, JSON_FIELD(emails), JSON_FIELD(truncated))

JSON_RECORD(AddedAllowedEmailBody, JSON_FIELD(email))

JSON_RECORD(AddedAllowedEmail, JSON_FIELD(email), JSON_FIELD(created))

} // namespace quorvine::auth
