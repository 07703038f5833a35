#pragma once

#include "platform/screen.hpp"

namespace quorvine::recorder {

enum class PollResult { NothingNew, NewFrame, SizeChanged };

/// Brings the source's copy up to date, following the window's size.
Result<PollResult> poll_frame(platform::FrameSource& source);

} // namespace quorvine::recorder
