/*
 * Turns a console event, a window's WM_CLOSE or the end of the session into one call of the stored
 * callback. The thread that brought the news then sleeps for good, so the process lasts until
 * something else ends it.
 */
#include "platform/exit_request.hpp"

#include "platform/windows/native_window.hpp"

namespace quorvine::platform {
namespace {

std::function<void()> request_exit;

/// Windows kills the process as soon as it has an answer, so it gets none.
[[noreturn]] void request_exit_and_stall() {
    request_exit();
    while (true)
        ::Sleep(INFINITE);
}

BOOL WINAPI on_console_event(DWORD) {
    request_exit_and_stall();
}

std::optional<LRESULT> on_message(const WindowMessage& message) {
    // A WM_ENDSESSION with a zero `wparam` says that the session goes on after all, so it is left
    // to Windows.
    if (message.id == WM_CLOSE || (message.id == WM_ENDSESSION && message.wparam))
        request_exit_and_stall();
    return std::nullopt;
}

} // namespace

Result<void> intercept_exit_requests(std::function<void()> on_request) {
    // Stored before the listener and the console handler exist, since both call it from other
    // threads.
    request_exit = std::move(on_request);
    static std::unique_ptr<WindowThread> listener;
    listener = TRY(WindowThread::start("exit-requests", {.class_name = L"quorvine-exit"}, on_message));
    return check_win32(::SetConsoleCtrlHandler(on_console_event, TRUE));
}

} // namespace quorvine::platform
