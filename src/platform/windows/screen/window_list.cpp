#include "platform/screen.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::platform {
namespace {

BOOL CALLBACK window_enum_callback(HWND window, LPARAM windows) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    RECT bounds{};
    if (::GetWindowRect(window, &bounds)) {
        reinterpret_cast<std::vector<WindowEntry>*>(windows)->push_back(
            {reinterpret_cast<std::uintptr_t>(window),
             process,
             ::IsWindowVisible(window) != FALSE,
             {bounds.right - bounds.left, bounds.bottom - bounds.top}});
    }
    return TRUE;
}

} // namespace

std::vector<WindowEntry> list_windows() {
    std::vector<WindowEntry> windows;
    ::EnumWindows(window_enum_callback, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace quorvine::platform
