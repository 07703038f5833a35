/*
 * Gives the JSON form of each operation that the dashboard can ask of the community service: a
 * field list for those that carry data, and a tag under "type" for the whole union. The tags stand
 * in the order of the alternatives of `CommunityAction`, and nothing else here ties a tag to its
 * type, so both lists must change together.
 */
#include "server/community_action.hpp"

#include "json/table.hpp"

namespace quorvine::server::community {

// Operations without fields, such as `Logout`, have no record here and appear only in the union
// below.
JSON_RECORD(Search, JSON_FIELD(riot_id))
JSON_RECORD(ConfirmRiotId, JSON_FIELD(candidate_id), JSON_FIELD(consent))
JSON_RECORD(SelectRiotId, JSON_FIELD(rid))
JSON_RECORD(RemoveRiotId, JSON_FIELD(rid))
JSON_RECORD(DeleteAccount, JSON_FIELD(delete_local_cache))
JSON_RECORD(ReviewMatch, JSON_FIELD(match_id))
JSON_RECORD(TacticalTimeline, JSON_FIELD(match_id))
JSON_RECORD(ReviewVideo, JSON_FIELD(match_id), JSON_FIELD(scene), JSON_FIELD(video))
JSON_RECORD(AdminCreateInvite, JSON_FIELD(seats), JSON_FIELD(hours), JSON_FIELD(label).or_default())
JSON_RECORD(AdminRevokeInvite, JSON_FIELD(id))
JSON_RECORD(AdminAddAllowedEmail, JSON_FIELD(email), JSON_FIELD(label).or_default())
JSON_RECORD(AdminRemoveAllowedEmail, JSON_FIELD(id))

JSON_UNION(CommunityAction, "type", "logout", "retry_online", "search", "confirm_riot_id", "select_riot_id",
           "remove_riot_id", "delete_account", "confirm_age", "review_match", "tactical_timeline",
           "review_video", "admin_list_invites", "admin_create_invite", "admin_revoke_invite",
           "admin_list_allowed_emails", "admin_add_allowed_email", "admin_remove_allowed_email")

} // namespace quorvine::server::community
