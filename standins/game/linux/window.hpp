#pragma once

#include "platform/linux/screen/shared_image.hpp"

namespace quorvine::standin {

/// Goes on without complaint after somebody has closed it.
class Window {
public:
    static Result<Window> open(platform::FrameSize size);

    /// As large as the window is now. Fails when the display is gone.
    Result<platform::SharedImage*> next_picture();
    void show_picture();

private:
    std::shared_ptr<platform::XConnection> x_;
    xcb_window_t window_ = XCB_NONE;
    xcb_gcontext_t graphics_ = XCB_NONE;
    std::unique_ptr<platform::SharedImage> picture_;
};

} // namespace quorvine::standin
