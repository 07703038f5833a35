#pragma once

#include "core/recording_meta.hpp"
#include "platform/file.hpp"
#include "platform/files.hpp"

#include <limits>

namespace quorvine::core {

inline constexpr std::string_view stem_prefix = "quorvine_";
inline constexpr std::string_view live_record_suffix = ".recording.json";
inline constexpr std::string_view pruning_suffix = ".pruning.json";

/// The files of one recording. The first pair becomes the second when it is finalised.
struct RecordingPaths {
    Path recording_mp4;
    Path recording_json;
    Path final_mp4;
    Path final_json;
    /// The name of the final record while the library's clean-up removes the recording.
    Path pruning_journal;
};

RecordingPaths recording_paths_for_stem(const Path& folder, std::string_view stem);
/// Under a stem that no file uses yet, such as "quorvine_2025-03-14_21-05-09_2".
RecordingPaths new_recording_paths(const Path& folder, const DateTime& now);

/// The recording's start, when the stem is one that we would have given to this very record.
std::optional<DateTime> recording_start_from_name(const RecordingMeta& record, std::string_view stem);

std::optional<MediaStamp> media_stamp_of(const platform::FileInfo& video);

/// Whether the name is a file of its own, never a link to one.
bool is_plain_file(const Path& path);
/// Whether nothing has the name, not even a dangling link. A name that cannot be looked at is not missing.
bool is_missing(const Path& path);

/// Saves a record over an older one, and tells whether its name is on the disk too. A refused content keeps
/// the older record.
Result<platform::Durability> save_record(const Path& path, const RecordingMeta& record);

/// Publishes a record that is the first under its name, whatever its flushes answer, and saves it again at
/// once where the disk refused one: a refused flush may have dropped the pages and marked them clean, so a
/// later flush of the same file would answer for pages that are lost, while a new save's flushes ask for all
/// of it again. The new save keeps the published one where the disk refuses its content too. Tells whether
/// the disk took the content and the name of the record that stands.
Result<platform::Durability> publish_record(const Path& path, const RecordingMeta& record);

/// `refused` says whether an older record is at stake: the live record that the first write made
/// is, while a recording's first record under a name is not, and must never be missing.
Result<void>
write_recording_meta(const Path& path, const RecordingMeta& record,
                     platform::RefusedContent refused = platform::RefusedContent::KeepsTheOldFile);

/// What the recorder of a video that ended knew of its flushes.
struct WrittenVideo {
    /// A handle on the video that was open since before its first write. On Linux its flush is told of
    /// every write-back error since, where a handle opened for the flush is not told of one that the
    /// recorder's flushes heard first. None flushes through a handle opened for the flush.
    platform::File* handle = nullptr;
    /// The disk refused a flush of the video while it was written.
    bool flush_refused = false;
};

/// Gives the files their final names and fills in the record's `file` and `media_stamp`. The live record
/// stays, for the next start, while the disk has taken no save of the final one, and where any flush of
/// the video was refused.
Result<void> finalize_recording_files(const RecordingPaths& paths, RecordingMeta& record,
                                      WrittenVideo written = {});

/// The finished records that can be read, newest first.
std::vector<RecordingMeta>
load_recent_recordings(const Path& folder, std::size_t limit = std::numeric_limits<std::size_t>::max());

} // namespace quorvine::core
