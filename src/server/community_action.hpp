/*
 * Defines the operations that can be asked of the community service, one small struct each, and
 * joins them in a variant. An operation with data also declares its JSON form, whose field list
 * stands in the source file. A new one needs its struct, a place in the variant and a tag at the
 * same position in the union there.
 */
#pragma once

#include "json/form.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace quorvine::server {

// Reading these checks their form only; lengths and ranges are for whoever carries them out.
namespace community {

struct Logout {};

struct RetryOnline {};

struct Search {
    std::string riot_id;
};
JSON_RECORD_FORM(Search);

struct ConfirmRiotId {
    std::string candidate_id;
    // Starts false, so consent has to be given explicitly.
    bool consent = false;
};
JSON_RECORD_FORM(ConfirmRiotId);

struct SelectRiotId {
    std::uint32_t rid = 0;
};
JSON_RECORD_FORM(SelectRiotId);

struct RemoveRiotId {
    std::uint32_t rid = 0;
};
JSON_RECORD_FORM(RemoveRiotId);

struct DeleteAccount {
    bool delete_local_cache = false;
};
JSON_RECORD_FORM(DeleteAccount);

struct ConfirmAge {};

struct ReviewMatch {
    std::string match_id;
};
JSON_RECORD_FORM(ReviewMatch);

struct TacticalTimeline {
    std::string match_id;
};
JSON_RECORD_FORM(TacticalTimeline);

// Has a route to itself: `post_review_video` accepts nothing else, and `post_desktop_action`
// answers 400 to it.
struct ReviewVideo {
    std::string match_id;
    std::string scene;
    /// A short clip, in Base64.
    std::string video;
};
JSON_RECORD_FORM(ReviewVideo);

struct AdminListInvites {};

struct AdminCreateInvite {
    std::uint32_t seats = 0;
    std::uint32_t hours = 0;
    std::string label;
};
JSON_RECORD_FORM(AdminCreateInvite);

struct AdminRevokeInvite {
    std::uint64_t id = 0;
};
JSON_RECORD_FORM(AdminRevokeInvite);

struct AdminListAllowedEmails {};

struct AdminAddAllowedEmail {
    std::string email;
    std::string label;
};
JSON_RECORD_FORM(AdminAddAllowedEmail);

struct AdminRemoveAllowedEmail {
    std::uint64_t id = 0;
};
JSON_RECORD_FORM(AdminRemoveAllowedEmail);

using CommunityAction =
    std::variant<Logout, RetryOnline, Search, ConfirmRiotId, SelectRiotId, RemoveRiotId, DeleteAccount,
                 ConfirmAge, ReviewMatch, TacticalTimeline, ReviewVideo, AdminListInvites, AdminCreateInvite,
                 AdminRevokeInvite, AdminListAllowedEmails, AdminAddAllowedEmail, AdminRemoveAllowedEmail>;
// The order of the alternatives above matters to the tag list that belongs to this declaration.
JSON_UNION_FORM(CommunityAction);

} // namespace community

/// What the dashboard asks of the community service.
using community::CommunityAction;

} // namespace quorvine::server
