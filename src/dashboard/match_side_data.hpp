#pragma once

#include "dashboard/match_facts.hpp"

#include <unordered_map>

namespace quorvine::dashboard {

/// The user's share of a match, which must outlive it. Empty for a recording without match data.
struct MatchSideData {
    /// Both in time order.
    Kills my_kills;
    Kills my_deaths;
    /// By puuid.
    std::unordered_map<std::string_view, std::string> agent_names;

    /// Empty when the player or the agent is not known.
    std::string agent_of(std::optional<std::string_view> puuid) const {
        const auto found = puuid ? agent_names.find(*puuid) : agent_names.end();
        return found == agent_names.end() ? std::string() : found->second;
    }
};

} // namespace quorvine::dashboard
