#pragma once

#include "platform/windows/com.hpp"

#include <mfobjects.h>

#include <memory>

namespace quorvine::platform {

/// Keeps a converted picture's surface from being drawn on again for as long as `buffer`, a wrapped
/// texture, lives: the buffer lives as long as anyone reads the texture through it, the sample in the
/// sink writer's queue and then the encoder, which may keep the buffer after the sample. Only when the
/// buffer is released is the hold let go. A picture without a hold needs nothing kept.
Result<void> hold_surface(const ComPtr<IMFMediaBuffer>& buffer, std::shared_ptr<void> hold);

} // namespace quorvine::platform
