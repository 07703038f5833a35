#pragma once

#include "base/date_time.hpp"
#include "core/recording_meta.hpp"
#include "library/library.hpp"

namespace quorvine::library {

/// A finished recording that is provably ours.
struct RemovalCandidate {
    /// Of the video as it is now.
    std::optional<core::MediaStamp> media_stamp;
    /// The recording id.
    std::string stem;
    Path save_dir;
    DateTime started_at;
    std::uint64_t video_bytes = 0;
    bool has_derived_media = false;
    bool allow_missing_video = false;
    /// Unfinished files lie beside it, or the match record of its name is damaged or another video's.
    bool needs_review = false;
};

/// Nothing when the file is missing, is no regular file or is malformed.
Result<std::optional<core::RecordingMeta>> load_recording_meta_file(const Path& path);

/// Nothing when there is any doubt that the recording may be removed unasked. Only the disk's failures
/// are errors. `save_dir` must be canonical.
Result<std::optional<RemovalCandidate>>
inspect_recording_for_removal(const Library& library, const Path& save_dir, std::string_view stem,
                              const Path& record_file, bool allow_missing_video);

} // namespace quorvine::library
