#include "recorder/video_lock.hpp"

#include "base/log.hpp"

namespace quorvine::recorder {

// The handle writes nothing, but Windows flushes a file only through a handle that may write it. Without
// its lock the video is recorded all the same: only a second instance's start could then take it for an
// interrupted one.
Result<VideoLock> VideoLock::create(const Path& video) {
    platform::File file = TRY(platform::File::open(video, platform::OpenMode::CreateNew));
    const Result<bool> locked = file.try_lock();
    if (locked && !*locked)
        return fail(taken_by_another(video));
    if (!locked)
        log_line("the recording's video is not locked: {}", locked.error().message);
    return VideoLock(std::move(file));
}

// Read access is all that a lock needs, and the encoder's own handle lets others read its file.
Result<VideoLock> VideoLock::take(const Path& video) {
    platform::File file = TRY(platform::File::open(video));
    if (!TRY(file.try_lock()))
        return fail(taken_by_another(video));
    return VideoLock(std::move(file));
}

Error VideoLock::taken_by_another(const Path& video) {
    return {to_utf8(video) + " is locked by another program", ErrorKind::WouldBlock};
}

} // namespace quorvine::recorder
