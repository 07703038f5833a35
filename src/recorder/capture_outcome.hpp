#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::recorder {

class VideoLock;

struct TrackOutcome {
    std::string label;
    /// A program's sound was captured. Stored records have false for the microphone, even a working one.
    bool recorded = false;
    /// Why the capture did not start.
    std::optional<std::string> error;

    bool operator==(const TrackOutcome&) const = default;
};

struct CaptureOutcome {
    /// One per audio source; none when the recording failed before its audio was set up.
    std::vector<TrackOutcome> tracks;
    std::optional<std::string> encoder;
    /// The first failure, as the name of its stage, ": " and the detail.
    std::optional<std::string> error;
    std::optional<std::string> finalize_error;
    /// The frames in the file.
    std::int64_t frames = 0;
    /// The time that the video covers: up to the end of its last frame, held pictures included.
    double duration_sec = 0;
    /// Frames that were made more than one frame interval after they were due, and the slots that the loop
    /// skipped when it was too far behind, over which the picture before them held.
    std::uint64_t late_frames = 0;
    bool finalized = false;
    /// No frame was written, and the file was removed.
    bool empty = false;
    /// The answer of a flush of the growing video that the disk refused and that no flush answered: the
    /// range that it left unwritten was not written again and flushed. Those pages may be gone from the
    /// cache while a later flush calls them clean, so the video is at risk: whoever finalises its files
    /// leaves it for the next start to check.
    std::optional<std::string> flush_refusal;
    /// The lock on a video that the recorder made, which whoever finalises its files holds until its
    /// record is final; none where it could not be taken, or where the caller made the video.
    std::shared_ptr<const VideoLock> video_lock;
};

} // namespace quorvine::recorder
