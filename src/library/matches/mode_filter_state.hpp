#pragma once

#include "records/match_record.hpp"

// The mode filter's state lives in a record's undeclared keys. A recording is "pending" until its mode is
// known, then "kept" for good, or "discard" while it is moved to the Recycle Bin.
namespace quorvine::library {

namespace mode_filter_key {
inline const std::string state = "mode_filter";
inline const std::string move_stage = "mode_filter_move_stage";
inline const std::string move_failures = "mode_filter_move_failures";
inline const std::string retry_at = "mode_filter_retry_at";
inline const std::string last_error = "mode_filter_last_error";
} // namespace mode_filter_key

std::optional<std::string_view> mode_filter_value(const records::MatchRecord& record);

// Only our own recordings are filtered: for any other record these are false.
bool is_mode_filter_pending(const records::MatchRecord& record);
bool is_mode_filter_discard(const records::MatchRecord& record);
/// Pending or discard.
bool is_mode_filter_held(const records::MatchRecord& record);

/// Forgets every attempt at moving the recording.
void mark_mode_filter_kept(records::MatchRecord& record,
                           std::optional<std::string_view> queue = std::nullopt);
void mark_mode_filter_discard(records::MatchRecord& record, std::string_view queue);

} // namespace quorvine::library
