#pragma once

#include "platform/file.hpp"

namespace quorvine::recorder {

/// An exclusive lock on a growing video, held from the encoder's first write until the video's record is
/// final. A start of another instance, which two profiles that name one save folder run, leaves a video
/// whose lock it cannot take, rather than closing a recording that is still being written.
class VideoLock {
public:
    /// Fails where the file cannot be opened or locked, or another already holds it.
    static Result<VideoLock> take(const Path& video);

private:
    explicit VideoLock(platform::File file) : file_(std::move(file)) {}

    platform::File file_;
};

} // namespace quorvine::recorder
