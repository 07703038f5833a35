/*
 * Reads one match's JSON into MatchData, finds a player in it by puuid, and decides whether a
 * recording could belong to it. The record tables pair the members with their JSON keys and nest
 * from MatchData down to its players, teams and details. Both lookups only read the match they are
 * given, and nothing is kept between calls.
 */
#include "records/match_data.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "game/maps.hpp"
#include "json/table.hpp"

namespace quorvine::records {

// puuid, which find_player searches by, is the only member here with neither or_default nor
// omit_empty.
JSON_RECORD(PlayerData, JSON_FIELD(puuid), JSON_FIELD(is_self).or_default().omit_empty(),
            JSON_FIELD(team).or_default().omit_empty(), JSON_FIELD(agent).or_default().omit_empty(),
            JSON_FIELD(name).or_default().omit_empty(), JSON_FIELD(tag).or_default().omit_empty(),
            JSON_FIELD(rank_tier).or_default().omit_empty(), JSON_FIELD(score).or_default().omit_empty(),
            JSON_FIELD(kills).or_default().omit_empty(), JSON_FIELD(deaths).or_default().omit_empty(),
            JSON_FIELD(assists).or_default().omit_empty(), JSON_FIELD(headshots).or_default().omit_empty(),
            JSON_FIELD(bodyshots).or_default().omit_empty(), JSON_FIELD(legshots).or_default().omit_empty(),
            JSON_FIELD(damage_made).or_default().omit_empty(),
            JSON_FIELD(damage_received).or_default().omit_empty(),
            JSON_FIELD(party_id).or_default().omit_empty())

JSON_RECORD(TeamData, JSON_FIELD(team), JSON_FIELD(has_won), JSON_FIELD(rounds_won), JSON_FIELD(rounds_lost))

JSON_RECORD(MatchDamage, JSON_FIELD(made), JSON_FIELD(received))

JSON_RECORD(MatchDetails, JSON_FIELD(damage), JSON_FIELD(mode_queue))

JSON_RECORD(SelfDerivedStats, JSON_FIELD(match_place).or_default().omit_empty(),
            JSON_FIELD(team_place).or_default().omit_empty(),
            JSON_FIELD(kast_rounds).or_default().omit_empty())

JSON_RECORD(MatchData, JSON_FIELD(match_id), JSON_FIELD(map), JSON_FIELD(mode), JSON_FIELD(queue),
            JSON_FIELD(season_id), JSON_FIELD(game_start), JSON_FIELD(game_length_sec),
            JSON_FIELD(rounds_played), JSON_FIELD(players), JSON_FIELD(teams), JSON_FIELD(kills),
            JSON_FIELD(rounds), JSON_FIELD(details).or_default().omit_empty(),
            JSON_FIELD(self_derived).or_default().omit_empty())

Result<MatchData> parse_match_data(std::string_view bytes) {
    return json::parse<MatchData>(bytes);
}

// Scans in list order, so the first of several equal puuids wins. The pointer leads into
// match.players and dangles once the match is destroyed or that vector reallocates.
const PlayerData* find_player(const MatchData& match, std::string_view puuid) {
    for (const PlayerData& player : match.players)
        if (player.puuid == puuid)
            return &player;
    return nullptr;
}

bool recording_overlaps_match(std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                              std::optional<std::string_view> map, const MatchData& match) {
    constexpr std::int64_t margin_seconds = 300;

    // A missing or blank name on either side rules nothing out; the times alone then decide.
    const bool both_name_a_map = map && match.map && !trim(*map).empty() && !trim(*match.map).empty();
    if (both_name_a_map && game::normalize_map_name(*map) != game::normalize_map_name(*match.map))
        return false;
    if (!start || !match.game_start)
        return false;

    // A missing or negative length counts as 0, which makes the match a single moment.
    const double length = std::round(std::max(match.game_length_sec.value_or(0), 0.0));
    const std::int64_t match_end = saturating_add(*match.game_start, saturating_cast<std::int64_t>(length));
    // An absent end, or one before the start, shrinks the recording to its starting moment.
    const std::int64_t recording_end = std::max(*start, end.value_or(*start));
    // Two closed intervals overlap when the later start is not after the earlier end. A match from
    // 1000 lasting 1800 s ends at 2800 and is widened to 700 through 3100, so a recording that
    // starts at 3100 still counts and one at 3101 does not.
    return std::max(*start, saturating_sub(*match.game_start, margin_seconds)) <=
           std::min(recording_end, saturating_add(match_end, margin_seconds));
}

} // namespace quorvine::records
