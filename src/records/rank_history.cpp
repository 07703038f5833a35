/*
 * Pairs the rank history and its points with their JSON keys and parses the file's bytes.
 */
#include "records/rank_history.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// The last key is spelled out because protected is a C++ keyword and cannot name a member.
JSON_RECORD(RankPoint, JSON_FIELD(match_id), JSON_FIELD(date), JSON_FIELD(tier), JSON_FIELD(rr),
            JSON_FIELD(change), JSON_FIELD(elo), JSON_FIELD(season_id), JSON_FIELD(placement),
            json::field<&RankPoint::is_protected>("protected"))

JSON_RECORD(RankHistory, JSON_FIELD(checked_at), JSON_FIELD(tried_at), JSON_FIELD(points))

Result<RankHistory> parse_rank_history(std::string_view bytes) {
    return json::parse<RankHistory>(bytes);
}

} // namespace quorvine::records
