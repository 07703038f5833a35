#include "recorder/video_lock.hpp"

namespace quorvine::recorder {

// Read access is all that a lock needs, and the encoder's own handle lets others read its file.
Result<VideoLock> VideoLock::take(const Path& video) {
    platform::File file = TRY(platform::File::open(video));
    if (!TRY(file.try_lock()))
        return fail(to_utf8(video) + " is locked by another program", ErrorKind::WouldBlock);
    return VideoLock(std::move(file));
}

} // namespace quorvine::recorder
