#pragma once

#include "account/match_data_cooldown.hpp"
#include "auth/community_manager.hpp"
#include "library/library.hpp"

#include <algorithm>

namespace quorvine::account {

/// What the daily sync and the verification work with. All three outlive the work.
struct CommunityServices {
    const library::Library& library;
    auth::CommunityManager& community;
    MatchDataCooldown& cooldown;
};

/// The selected one first, then the others by their numbers.
inline std::vector<auth::RegisteredRiotId> ordered_riot_ids(const auth::CommitGuard& session) {
    std::vector<auth::RegisteredRiotId> riot_ids = session.riot_ids;
    std::ranges::stable_sort(riot_ids, {}, [&](const auth::RegisteredRiotId& riot_id) {
        return std::pair(riot_id.rid != session.selected, riot_id.rid);
    });
    return riot_ids;
}

} // namespace quorvine::account
