/*
 * Reads and sets the mode filter's state in a record held in memory; saving the record is left to
 * the caller. The tests compare the stored text exactly, so a missing or unfamiliar state is
 * neither pending nor discard.
 */
#include "library/matches/mode_filter_state.hpp"

#include "base/text.hpp"

namespace quorvine::library {

using records::MatchRecord;

std::optional<std::string_view> mode_filter_value(const MatchRecord& record) {
    return json::member(record.extra, mode_filter_key::state).as_text();
}

bool is_mode_filter_pending(const MatchRecord& record) {
    return record.is_public() && mode_filter_value(record) == "pending";
}

bool is_mode_filter_discard(const MatchRecord& record) {
    return record.is_public() && mode_filter_value(record) == "discard";
}

bool is_mode_filter_held(const MatchRecord& record) {
    return is_mode_filter_pending(record) || is_mode_filter_discard(record);
}

void mark_mode_filter_kept(MatchRecord& record, std::optional<std::string_view> queue) {
    using namespace mode_filter_key;
    // Without a queue the record keeps the queue id that it has. " Ranked " is stored as "ranked".
    if (queue)
        record.queue_id = ascii_lower(trim(*queue));
    record.extra[state] = "kept";
    for (const std::string& key : {move_stage, move_failures, retry_at, last_error})
        record.extra.erase(key);
}

void mark_mode_filter_discard(MatchRecord& record, std::string_view queue) {
    record.queue_id = ascii_lower(trim(queue));
    record.extra[mode_filter_key::state] = "discard";
    // A new discard starts at stage 0, whatever stage an earlier one had reached.
    record.extra[mode_filter_key::move_stage] = 0;
}

} // namespace quorvine::library
