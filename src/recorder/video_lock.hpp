#pragma once

#include "platform/file.hpp"

namespace quorvine::recorder {

/// An exclusive lock on a growing video, held from before the encoder's first write until the video's
/// record is final. A start of another instance, which two profiles that name one save folder run, leaves a
/// video whose lock it cannot take, rather than closing a recording that is still being written.
class VideoLock {
public:
    /// Makes the video, empty, and locks it, before any record names it. Fails with `AlreadyExists` where
    /// anything has the name, and with `WouldBlock` where another start took the new file's lock first.
    static Result<VideoLock> create(const Path& video);
    /// Fails where the file cannot be opened or locked, or another already holds it.
    static Result<VideoLock> take(const Path& video);

    /// The locked handle. One that `create` made was open before the encoder's first write, so that on
    /// Linux its flush is told of every write-back error since, even one that another handle heard first.
    platform::File& file() { return file_; }

private:
    explicit VideoLock(platform::File file) : file_(std::move(file)) {}

    static Error taken_by_another(const Path& video);

    platform::File file_;
};

} // namespace quorvine::recorder
