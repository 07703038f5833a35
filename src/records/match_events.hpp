#pragma once

#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

struct KillDetails {
    std::optional<std::string> killer_team;
    bool headshot = false;
    std::optional<double> distance_m;
    /// The kill's place in the list as the service delivered it.
    std::optional<std::uint64_t> source_index;

    bool operator==(const KillDetails&) const = default;
};
JSON_RECORD_FORM(KillDetails);

/// Players are named by their puuid.
struct KillData {
    /// An index into the match's rounds.
    std::uint32_t round = 0;
    std::int64_t time_in_match_ms = 0;
    std::int64_t time_in_round_ms = 0;
    std::optional<std::string> killer;
    std::optional<std::string> victim;
    std::vector<std::string> assistants;
    std::optional<std::string> weapon;
    std::optional<KillDetails> details;

    bool operator==(const KillData&) const = default;
};
JSON_RECORD_FORM(KillData);

struct RoundPlayerDetails {
    std::string puuid;
    std::optional<std::uint32_t> damage;
    std::optional<std::string> weapon;
    std::optional<std::uint32_t> loadout_value;

    bool operator==(const RoundPlayerDetails&) const = default;
};
JSON_RECORD_FORM(RoundPlayerDetails);

struct RoundData {
    std::optional<std::string> winning_team;
    std::optional<std::string> planted_by_team;
    std::optional<std::string> end_type;
    std::optional<std::int64_t> round_start_in_match_ms;
    /// "kill" or "death".
    std::optional<std::string> self_first_event;
    /// The opponents alive when the player became the last of the team.
    std::optional<std::uint32_t> self_clutch;
    std::vector<RoundPlayerDetails> player_details;

    bool operator==(const RoundData&) const = default;
};
JSON_RECORD_FORM(RoundData);

} // namespace quorvine::records
