#pragma once

#include "base/cancel.hpp"
#include "records/match_record.hpp"

namespace quorvine::account {

/// Reads the video and puts what it shows, or why it cannot be read, into the record. False when it
/// was cancelled; the record is unchanged then.
bool analyze_recording_for_pov(records::MatchRecord& record, const CancelCheck& cancel);

/// Such a recording is never analysed again.
bool has_failed_analysis(const records::MatchRecord& record);

} // namespace quorvine::account
