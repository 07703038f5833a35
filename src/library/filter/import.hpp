#pragma once

#include "core/recording_meta.hpp"
#include "library/library.hpp"
#include "records/match_record.hpp"

namespace quorvine::library {

/// Gives every finished recording of the save folder that has no match record one, and says how many
/// that were. It never replaces a record, not even a damaged one. Takes no lock.
Result<std::size_t> mode_filter_pass(const Library& library, const Path& save_dir);

/// A pending record; nothing for a recording without a video.
std::optional<records::MatchRecord> match_record_from_meta(const core::RecordingMeta& meta,
                                                           const Path& save_dir);

} // namespace quorvine::library
