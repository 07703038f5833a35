/*
 * Pairs the kill and round types with their JSON keys, so that a match's event lists can be read
 * and written as part of MatchData. KillData nests KillDetails, and RoundData nests a list of
 * RoundPlayerDetails.
 */
#include "records/match_events.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// source_index is the one member here marked or_default and omit_empty; the other three carry
// neither mark.
JSON_RECORD(KillDetails, JSON_FIELD(killer_team), JSON_FIELD(headshot), JSON_FIELD(distance_m),
            JSON_FIELD(source_index).or_default().omit_empty())

JSON_RECORD(KillData, JSON_FIELD(round), JSON_FIELD(time_in_match_ms), JSON_FIELD(time_in_round_ms),
            JSON_FIELD(killer), JSON_FIELD(victim), JSON_FIELD(assistants), JSON_FIELD(weapon),
            JSON_FIELD(details).or_default().omit_empty())

JSON_RECORD(RoundPlayerDetails, JSON_FIELD(puuid), JSON_FIELD(damage), JSON_FIELD(weapon),
            JSON_FIELD(loadout_value))

JSON_RECORD(RoundData, JSON_FIELD(winning_team), JSON_FIELD(planted_by_team), JSON_FIELD(end_type),
            JSON_FIELD(round_start_in_match_ms).or_default().omit_empty(),
            JSON_FIELD(self_first_event).or_default().omit_empty(),
            JSON_FIELD(self_clutch).or_default().omit_empty(),
            JSON_FIELD(player_details).or_default().omit_empty())

} // namespace quorvine::records
