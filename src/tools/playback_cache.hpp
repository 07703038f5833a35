#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <atomic>
#include <functional>
#include <mutex>

namespace quorvine::tools {

/// Why a conversion has to give way, in order of precedence.
enum class PlaybackObstacle { None, Superseded, Quitting, GameOrRecording };

/// H.264 copies of the videos that the web view cannot play. A copy belongs to one path, size and
/// time of modification, and appears under its name only when it is complete.
class PlaybackCache {
public:
    /// Asked several times a second while a conversion runs.
    using ObstacleCheck = std::function<PlaybackObstacle()>;

    PlaybackCache(Path ffmpeg, Path folder) : ffmpeg_(std::move(ffmpeg)), folder_(std::move(folder)) {}

    std::optional<Path> find_cached_playback(const Path& source) const;

    /// Blocks until there is a copy. It cancels any preparation begun earlier. The error is a
    /// sentence for the user.
    Result<void> make_playable(const Path& source, const ObstacleCheck& obstacle);

    /// Deletes a video with its copy. Fails with `WouldBlock` while a preparation runs.
    Result<void> delete_media_file(const Path& video);

private:
    Result<Path> playback_cache_path(const Path& source) const;
    Result<void> transcode_for_playback(const Path& source, const Path& partial, const std::string& format,
                                        const ObstacleCheck& obstacle) const;

    Path ffmpeg_;
    Path folder_;
    std::atomic<std::uint64_t> generation_ = 0;
    std::mutex preparing_;
};

} // namespace quorvine::tools
