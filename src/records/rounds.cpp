/*
 * Pairs the per-round data, the totals by side and the result read from the video with their JSON
 * keys. Round and BySide also collect undeclared keys in their extra members; the other types here
 * have no such place.
 */
#include "records/rounds.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// side, first and result are optional like buy and start, but carry no omit_empty mark.
JSON_RECORD_WITH(Round, json::keep_undeclared<&Round::extra>, JSON_FIELD(n), JSON_FIELD(buy).omit_empty(),
                 JSON_FIELD(start).omit_empty(), JSON_FIELD(start_in_match).omit_empty(), JSON_FIELD(side),
                 JSON_FIELD(ally_before).omit_empty(), JSON_FIELD(enemy_before).omit_empty(),
                 JSON_FIELD(kills), JSON_FIELD(deaths), JSON_FIELD(first), JSON_FIELD(result))

JSON_RECORD(SideSummary, JSON_FIELD(won), JSON_FIELD(lost), JSON_FIELD(kills), JSON_FIELD(deaths),
            JSON_FIELD(rounds))

JSON_RECORD_WITH(BySide, json::keep_undeclared<&BySide::extra>, JSON_FIELD(attack).or_default(),
                 JSON_FIELD(defense).or_default())

JSON_RECORD(RoundSummary, JSON_FIELD(rounds), JSON_FIELD(won), JSON_FIELD(lost), JSON_FIELD(first_kills),
            JSON_FIELD(first_deaths), JSON_FIELD(by_side))

JSON_RECORD(ResultRead, JSON_FIELD(outcome), JSON_FIELD(ally), JSON_FIELD(enemy), JSON_FIELD(kda))

} // namespace quorvine::records
