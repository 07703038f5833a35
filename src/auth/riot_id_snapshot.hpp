#pragma once

#include "auth/account_scope.hpp"
#include "auth/replies.hpp"
#include "base/path.hpp"

namespace quorvine::auth {

/// The Riot IDs of whoever signed in last, kept for when the service cannot be reached.
struct RiotIdSnapshot {
    std::string user_id;
    std::string user_name;
    std::vector<RegisteredRiotId> riot_ids;
    std::optional<std::uint32_t> selected;

    /// The selected entry while it is listed, else the first. Null for an empty list.
    const RegisteredRiotId* selected_entry() const;
};
JSON_RECORD_FORM(RiotIdSnapshot);

ScopeIdentity scope_identity_of(const RegisteredRiotId& riot_id);

// The file is a mere copy of what the service knows, so none of these reports a failure.
std::optional<RiotIdSnapshot> load_riot_id_snapshot(const Path& folder);
void save_riot_id_snapshot(const Path& folder, const RiotIdSnapshot& snapshot);
void delete_riot_id_snapshot(const Path& folder);

} // namespace quorvine::auth
