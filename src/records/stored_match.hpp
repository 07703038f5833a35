/*
 * Describes one row of a match history and declares the parser that turns a JSON array of such
 * rows into a vector.
 */
#pragma once

#include "base/result.hpp"
#include "json/form.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

/// One row of an account's match history: matchlist.json and stored_archive.json.
struct StoredMatch {
    std::string match_id;
    std::string puuid;
    std::string started_at;
    std::optional<std::string> mode;
    std::optional<std::string> map;
    std::optional<std::string> agent;
    std::optional<std::string> season_id;
    /// The player's team first.
    std::optional<std::array<std::int64_t, 2>> team_score;
    // Each of the three can be missing on its own. Optionals start out empty without braces,
    // whereas the plain integers of shots need theirs to start at zero.
    std::array<std::optional<double>, 3> kda;
    std::optional<std::uint32_t> rank_tier;
    std::optional<double> score;
    /// Head, body, leg.
    std::array<std::uint32_t, 3> shots{};
    // A double, unlike the whole-number damage_made of PlayerData.
    std::optional<double> damage_made;
    std::optional<double> damage_received;

    bool operator==(const StoredMatch&) const = default;
};
JSON_RECORD_FORM(StoredMatch);

Result<std::vector<StoredMatch>> parse_stored_match_list(std::string_view bytes);

} // namespace quorvine::records
