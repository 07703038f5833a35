#pragma once

#include "account/account_context.hpp"
#include "server/community_action.hpp"
#include "tools/replay_timeline.hpp"

namespace quorvine::account {

/// Only some actions yield data. The error is a sentence for the user.
using CommunityActionResult = Result<std::optional<json::Value>>;

/// What the tactical timeline needs to add a downloaded replay.
struct ReplayAccess {
    tools::ReplayReader& reader;
    /// The game keeps its replays below it.
    Path local_data_folder;
    /// Whether heavy work may use the machine.
    std::function<bool()> is_idle;
};

/// Carries out one operation of the dashboard, which saw the account scope in `generation`. It waits for
/// other work on the account, and then for the service.
CommunityActionResult handle_community_action(AccountContext& context, std::uint64_t generation,
                                              const server::CommunityAction& action,
                                              const ReplayAccess& replays);

} // namespace quorvine::account
