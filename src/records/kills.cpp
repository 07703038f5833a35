/*
 * Lists the JSON fields of kill events, statistics and clips; `hs` alone is marked to take its
 * default, which makes an event without it no headshot.
 */
#include "records/kills.hpp"

#include "json/table.hpp"

namespace quorvine::records {

JSON_RECORD(Event, JSON_FIELD(t), JSON_FIELD(kind), JSON_FIELD(hs).or_default())

JSON_RECORD(Stats, JSON_FIELD(kills), JSON_FIELD(deaths), JSON_FIELD(headshot_kills),
            JSON_FIELD(headshot_kill_rate), JSON_FIELD(max_multikill), JSON_FIELD(multikills))

JSON_RECORD(Clip, JSON_FIELD(file), JSON_FIELD(t), JSON_FIELD(start), JSON_FIELD(end), JSON_FIELD(kills),
            JSON_FIELD(headshots))

} // namespace quorvine::records
