/*
 * Pairs a match history row with its JSON keys and parses a whole list of rows from one text.
 */
#include "records/stored_match.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// No member is marked or_default or omit_empty, not even the optional ones.
JSON_RECORD(StoredMatch, JSON_FIELD(match_id), JSON_FIELD(puuid), JSON_FIELD(started_at), JSON_FIELD(mode),
            JSON_FIELD(map), JSON_FIELD(agent), JSON_FIELD(season_id), JSON_FIELD(team_score),
            JSON_FIELD(kda), JSON_FIELD(rank_tier), JSON_FIELD(score), JSON_FIELD(shots),
            JSON_FIELD(damage_made), JSON_FIELD(damage_received))

Result<std::vector<StoredMatch>> parse_stored_match_list(std::string_view bytes) {
    return json::parse<std::vector<StoredMatch>>(bytes);
}

} // namespace quorvine::records
