/*
 * Pairs MatchRecord with its JSON keys and parses a record from bytes. Keys that the table does
 * not name go into the record's extra member.
 */
#include "records/match_record.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// Declaring a key here moves it out of extra, so code that looks it up there must change at the
// same time. api_summary and api are declared but stay raw JSON values, so their inner shape is
// not checked by this table.
JSON_RECORD_WITH(MatchRecord, json::keep_undeclared<&MatchRecord::extra>, JSON_FIELD(source).omit_empty(),
                 JSON_FIELD(match_id).omit_empty(), JSON_FIELD(recording_path).omit_empty(),
                 JSON_FIELD(record_started_at).omit_empty(), JSON_FIELD(record_stopped_at).omit_empty(),
                 JSON_FIELD(duration_sec).omit_empty(), JSON_FIELD(size_bytes).omit_empty(),
                 JSON_FIELD(match_map).omit_empty(), JSON_FIELD(queue_id).omit_empty(),
                 JSON_FIELD(events).omit_empty(), JSON_FIELD(stats).omit_empty(),
                 JSON_FIELD(rounds).omit_empty(), JSON_FIELD(buy_phases).omit_empty(),
                 JSON_FIELD(round_summary).omit_empty(), JSON_FIELD(result).omit_empty(),
                 JSON_FIELD(clips).omit_empty(), JSON_FIELD(api_summary).omit_empty(),
                 JSON_FIELD(api_offset).omit_empty(), JSON_FIELD(api).omit_empty())

Result<MatchRecord> parse_match_record(std::string_view bytes) {
    return json::parse<MatchRecord>(bytes);
}

} // namespace quorvine::records
