#pragma once

#include "core/recording_meta.hpp"
#include "library/library.hpp"
#include "records/match_record.hpp"

// What a match record says beyond its declared fields, and about the files that it names.
namespace quorvine::library {

std::optional<core::CapturedBy> match_record_captured_by(const records::MatchRecord& record);

/// [start, end] of the match within a longer recording, in seconds.
std::optional<json::Array> record_range(const records::MatchRecord& record);

/// A killreel made elsewhere, when the record names an existing one by an absolute path.
std::optional<Path> imported_killreel_path(const records::MatchRecord& record);

/// The video's path, when it is one of our own recordings and still bears the record's id as its name.
std::optional<Path> own_video_path(const records::MatchRecord& record, std::string_view id);
/// Whether that video belongs in `folder`, which must be canonical.
bool record_video_in_folder(const records::MatchRecord& record, const Path& folder, std::string_view id);

/// Null when the record has no such clip.
const records::Clip* find_clip(const records::MatchRecord& record, std::size_t index);
/// Whether the clip's file has a name that we give to this recording's clips.
bool is_own_clip(const records::Clip& clip, std::string_view id);

/// Whether a clip or the killreel of the recording still exists.
Result<bool> has_derived_media(const Library& library, const records::MatchRecord& record,
                               std::string_view id);

} // namespace quorvine::library
