#pragma once

#include "platform/linux/screen/x_connection.hpp"
#include "platform/screen.hpp"

namespace quorvine::platform {

/// The root window stands for the primary monitor.
Result<std::unique_ptr<FrameSource>> start_x_frame_source(std::shared_ptr<XConnection> x, xcb_window_t window,
                                                          const VideoFormat& format);

} // namespace quorvine::platform
