#include "platform/windows/shell/window_geometry.hpp"

#include <algorithm>

namespace quorvine::platform {
namespace {

MONITORINFO monitor_of(HWND window) {
    MONITORINFO monitor{.cbSize = sizeof monitor};
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor;
}

void set_framed(HWND window, bool framed) {
    const LONG_PTR others = ::GetWindowLongPtrW(window, GWL_STYLE) & ~LONG_PTR{WS_OVERLAPPEDWINDOW};
    ::SetWindowLongPtrW(window, GWL_STYLE, framed ? others | WS_OVERLAPPEDWINDOW : others);
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

POINT outer_size(HWND window, LogicalSize content) {
    const UINT dpi = ::GetDpiForWindow(window);
    RECT bounds{0, 0, ::MulDiv(content.width, dpi, USER_DEFAULT_SCREEN_DPI),
                ::MulDiv(content.height, dpi, USER_DEFAULT_SCREEN_DPI)};
    ::AdjustWindowRectExForDpi(&bounds, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void move_window(HWND window, const RECT& bounds) {
    ::SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void centre_window(HWND window, LogicalSize content) {
    const RECT area = monitor_of(window).rcWork;
    const POINT wanted = outer_size(window, content);
    const LONG width = std::min(wanted.x, area.right - area.left);
    const LONG height = std::min(wanted.y, area.bottom - area.top);
    const LONG left = (area.left + area.right - width) / 2;
    const LONG top = (area.top + area.bottom - height) / 2;
    move_window(window, {left, top, left + width, top + height});
}

FullScreen::FullScreen(HWND window) : window_(window) {
    ::GetWindowPlacement(window_, &placement_);
    set_framed(window_, false);
    move_window(window_, monitor_of(window_).rcMonitor);
}

FullScreen::~FullScreen() {
    // The page may leave full screen after the window was hidden, which must not bring it back.
    if (!::IsWindowVisible(window_))
        placement_.showCmd = SW_HIDE;
    ::SetWindowPlacement(window_, &placement_);
    set_framed(window_, true);
}

} // namespace quorvine::platform
