/*
 * Answers the administration requests for invites and for the list of allowed email addresses, all
 * kept in the shared state. The two differ in how entries end: an invite is marked revoked and
 * stays in the list, while an address is erased. Their ids are therefore made differently.
 * admin_routes exposes the handlers as a table of methods and paths.
 */
#include "base/numbers.hpp"
#include "community/state.hpp"

#include <algorithm>

namespace quorvine::standin {
namespace {

Answer list_invites(Call& call) {
    // Expiry is written into the status only when the list is asked for. An invite whose
    // expires_at equals the present second is already expired, and a revoked one keeps its status.
    for (auth::AdminInvite& invite : call.state.invites)
        if (!invite.revoked_at && invite.expires_at <= call.state.now())
            invite.status = "expired";
    return json_response(auth::AdminInviteList{call.state.invites});
}

Answer create_invite(Call& call) {
    // A value that cannot be read as a number becomes 0 and is refused below. Saturating matters
    // for large ones: 4294967296 becomes 4294967295, where a plain cast would wrap to 0.
    const auto seats = saturating_cast<std::uint32_t>(call.body["seats"].as_u64().value_or(0));
    const auto hours = saturating_cast<std::uint32_t>(call.body["hours"].as_u64().value_or(0));
    if (seats == 0 || hours == 0)
        return refuse(400, "invalid_request");
    const std::int64_t now = call.state.now();
    // Size plus one is unique only because no handler here erases an invite: after two, the next
    // is 3. Hours are widened before the multiplication, since 2,000,000 * 3600 does not fit in 32
    // bits.
    call.state.invites.push_back({.id = call.state.invites.size() + 1,
                                  .label = call.text("label"),
                                  .max_uses = seats,
                                  .created_at = now,
                                  .expires_at = now + std::int64_t{hours} * 3600,
                                  .status = "active"});
    // The 16-character secret appears only in this answer; the stored invite does not contain it.
    return json_response(auth::CreatedInvite{Secret(random_token().substr(0, 16)), call.state.invites.back()},
                         201);
}

Answer revoke_invite(Call& call) {
    const auto invite = std::ranges::find(call.state.invites, call.number, &auth::AdminInvite::id);
    if (invite == call.state.invites.end())
        return refuse(404, "not_found");
    // revoked_at is what keeps list_invites from changing the status to "expired" later.
    invite->revoked_at = call.state.now();
    invite->status = "revoked";
    return json_response(auth::RevokedInvite{*invite});
}

Answer list_allowed_emails(Call& call) {
    return json_response(auth::AdminAllowedEmailList{call.state.allowed_emails, false});
}

Answer add_allowed_email(Call& call) {
    std::vector<auth::AdminAllowedEmail>& listed = call.state.allowed_emails;
    const std::string email = call.text("email");
    if (email.empty())
        return refuse(400, "invalid_request");
    // Adding a listed address again returns the existing entry and ignores the new label, so
    // repeating the request makes no duplicate.
    if (const auto found = std::ranges::find(listed, email, &auth::AdminAllowedEmail::email);
        found != listed.end())
        return json_response(auth::AddedAllowedEmailBody{*found});
    // The id comes from a counter, not from the size, because entries can be erased: after adding
    // three and removing the first, size plus one would give 3 a second time.
    listed.push_back({++call.state.last_email_id, email, call.text("label"), call.state.now()});
    // Links the new entry to an account that already uses the address. Without a match `user`
    // stays as it was created.
    for (const auto& [id, account] : call.state.accounts)
        if (account.profile.user.email == email)
            listed.back().user = {account.profile.user.name, account.joined_at};
    return json_response(auth::AddedAllowedEmailBody{listed.back()}, 201);
}

Answer remove_allowed_email(Call& call) {
    // erase_if returns how many entries went, so 0 means that the id was not listed.
    if (std::erase_if(call.state.allowed_emails,
                      [&](const auto& entry) { return entry.id == call.number; }) == 0)
        return refuse(404, "not_found");
    return Response{204};
}

// Handlers find the entry meant by a `*` path through call.number, which they compare with the
// stored ids.
constexpr Route routes[] = {
    {"GET", "/api/admin/invites", list_invites},
    {"POST", "/api/admin/invites", create_invite},
    {"POST", "/api/admin/invites/*/revoke", revoke_invite},
    {"GET", "/api/admin/allowed-emails", list_allowed_emails},
    {"POST", "/api/admin/allowed-emails", add_allowed_email},
    {"DELETE", "/api/admin/allowed-emails/*", remove_allowed_email},
};

} // namespace

std::span<const Route> admin_routes() {
    return routes;
}

} // namespace quorvine::standin
