#pragma once

#include "platform/shell.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::platform {

/// The outer size in pixels at which the window's content has the given size on its monitor.
POINT outer_size(HWND window, LogicalSize content);

void move_window(HWND window, const RECT& bounds);
/// A monitor that is too small gets a smaller window.
void centre_window(HWND window, LogicalSize content);

/// While it lives, the window has no frame and fills its monitor.
class FullScreen {
public:
    explicit FullScreen(HWND window);
    FullScreen(const FullScreen&) = delete;
    FullScreen& operator=(const FullScreen&) = delete;
    ~FullScreen();

private:
    HWND window_;
    WINDOWPLACEMENT placement_{.length = sizeof(WINDOWPLACEMENT)};
};

} // namespace quorvine::platform
