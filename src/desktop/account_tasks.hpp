#pragma once

#include "account/actions/community_actions.hpp"
#include "desktop/shared.hpp"

namespace quorvine::desktop {

/// In the user's library folder, with the session in the system's secure store.
account::AccountSetup account_setup(const Services& services);

/// Restores the stored session and keeps it checked, on threads that run until the process ends.
Result<void> start_account_tasks(Shared& shared);

/// Returns at once.
void spawn_account_refresh(Shared& shared);

account::CommunityActionResult guarded_community_action(Shared& shared, std::uint64_t generation,
                                                        const server::CommunityAction& operation);

} // namespace quorvine::desktop
