/*
 * Models one match as a tree of plain values: MatchData owns its players, teams, kills and rounds,
 * and optional details hang below it. The parts refer to each other by key instead of by pointer,
 * such as a puuid or a round index, so a match can be copied freely. Optional members keep "not
 * reported" apart from a real zero or false. The usual path is to parse the bytes first, then hand
 * the match to the two query functions.
 */
#pragma once

#include "base/result.hpp"
#include "records/match_events.hpp"
#include "json/form.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

struct PlayerData {
    std::string puuid;
    // Has three states: testing the optional itself is also true when it holds false, so read the
    // value inside.
    std::optional<bool> is_self;
    std::optional<std::string> team;
    std::optional<std::string> agent;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<std::uint32_t> rank_tier;
    std::optional<std::uint32_t> score;
    std::optional<std::uint32_t> kills;
    std::optional<std::uint32_t> deaths;
    std::optional<std::uint32_t> assists;
    std::optional<std::uint32_t> headshots;
    std::optional<std::uint32_t> bodyshots;
    std::optional<std::uint32_t> legshots;
    std::optional<std::uint32_t> damage_made;
    std::optional<std::uint32_t> damage_received;
    std::optional<std::string> party_id;

    // Compares member by member, so an unset optional differs from one that holds 0.
    bool operator==(const PlayerData&) const = default;
};
JSON_RECORD_FORM(PlayerData);

struct TeamData {
    std::string team;
    std::optional<bool> has_won;
    std::optional<std::uint32_t> rounds_won;
    std::optional<std::uint32_t> rounds_lost;

    bool operator==(const TeamData&) const = default;
};
JSON_RECORD_FORM(TeamData);

struct MatchDamage {
    std::optional<std::uint32_t> made;
    std::optional<std::uint32_t> received;

    bool operator==(const MatchDamage&) const = default;
};
JSON_RECORD_FORM(MatchDamage);

struct MatchDetails {
    /// By puuid.
    std::map<std::string, MatchDamage, std::less<>> damage;
    /// Unlike `MatchData::queue`, never replaced by the mode id.
    std::optional<std::string> mode_queue;

    bool operator==(const MatchDetails&) const = default;
};
JSON_RECORD_FORM(MatchDetails);

/// Carried as read; we never compute it.
struct SelfDerivedStats {
    std::optional<std::uint32_t> match_place;
    std::optional<std::uint32_t> team_place;
    std::optional<std::uint32_t> kast_rounds;

    bool operator==(const SelfDerivedStats&) const = default;
};
JSON_RECORD_FORM(SelfDerivedStats);

/// One match as the community service reports it: matchdata/{match id}.json.
struct MatchData {
    std::string match_id;
    // An unset or blank map does not keep recording_overlaps_match from accepting a recording.
    std::optional<std::string> map;
    std::optional<std::string> mode;
    std::optional<std::string> queue;
    std::optional<std::string> season_id;
    /// Unix seconds.
    std::optional<std::int64_t> game_start;
    // Fractions are allowed; recording_overlaps_match rounds to whole seconds, so 1800.4 becomes
    // 1800.
    std::optional<double> game_length_sec;
    std::uint32_t rounds_played = 0;
    // find_player hands out pointers into this vector, so adding or removing players can
    // invalidate them.
    std::vector<PlayerData> players;
    std::vector<TeamData> teams;
    std::vector<KillData> kills;
    std::vector<RoundData> rounds;
    // Unset is distinct from details that are present with an empty damage map.
    std::optional<MatchDetails> details;
    std::optional<SelfDerivedStats> self_derived;

    bool operator==(const MatchData&) const = default;
};
JSON_RECORD_FORM(MatchData);

Result<MatchData> parse_match_data(std::string_view bytes);

/// Null when the player was not in the match.
const PlayerData* find_player(const MatchData& match, std::string_view puuid);

/// Whether a recording can be of this match at all, by its map and its times (Unix seconds).
bool recording_overlaps_match(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                              std::optional<std::string_view> map, const MatchData& match);

} // namespace quorvine::records
