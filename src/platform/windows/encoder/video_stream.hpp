#pragma once

#include "base/path.hpp"
#include "platform/windows/com.hpp"

#include <mfobjects.h>

namespace quorvine::platform {

/// The byte stream through which the sink writer writes the video, over a handle of ours, so that Media
/// Foundation never opens the file itself: the writer that it opens shares nothing, while the recording
/// keeps other handles on the file beside it (the lock, the flushes, another start's question for the lock)
/// and gives the file its final name while the lock is still open. So this one lets others read, write,
/// rename and remove the file.
///
/// A `made` video exists already, made by a caller that holds its lock, and is opened as it is; any other
/// is made, or emptied where it exists. A failure reads as `check_hresult` gives it.
Result<ComPtr<IMFByteStream>> open_video_stream(const Path& video, bool made);

} // namespace quorvine::platform
