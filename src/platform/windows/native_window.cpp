/*
 * Creates hidden windows whose messages go to a handler, and runs the loops that deliver them, on
 * the calling thread or on one started for the window. Windows calls `dispatch`, which finds the
 * object through the window's user data and leaves the message to Windows when there is no object
 * or no answer. A window belongs to the thread that created it, so it must be created, served and
 * destroyed on the same one.
 */
#include "platform/windows/native_window.hpp"

#include "base/channel.hpp"

namespace quorvine::platform {

Result<std::unique_ptr<NativeWindow>> NativeWindow::create(const WindowKind& kind, MessageHandler handler) {
    const WNDCLASSW window_class{.lpfnWndProc = dispatch,
                                 .hInstance = ::GetModuleHandleW(nullptr),
                                 .hIcon = kind.icon,
                                 .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
                                 .hbrBackground = ::GetSysColorBrush(COLOR_WINDOW),
                                 .lpszClassName = kind.class_name.c_str()};
    // A class stays registered after its window is gone, so a later window of the same class name
    // finds it there and uses it.
    if (!::RegisterClassW(&window_class) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return fail_with_last_error();

    const HWND handle =
        ::CreateWindowExW(0, window_class.lpszClassName, kind.title.c_str(), kind.style, CW_USEDEFAULT,
                          CW_USEDEFAULT, 0, 0, nullptr, nullptr, window_class.hInstance, nullptr);
    TRY(check_win32(handle != nullptr));
    // From here the object owns the window, so a failure below destroys it. Messages sent during
    // creation came before the pointer was set and got the default treatment.
    std::unique_ptr<NativeWindow> window(new NativeWindow(handle, std::move(handler)));
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
    for (const UINT message : kind.from_lower_integrity)
        TRY(check_win32(::ChangeWindowMessageFilterEx(handle, message, MSGFLT_ALLOW, nullptr)));
    return window;
}

// The pointer is cleared first, because DestroyWindow itself sends messages, and these must not
// reach a handler that is going away.
NativeWindow::~NativeWindow() {
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    ::DestroyWindow(handle_);
}

LRESULT NativeWindow::dispatch(HWND window, UINT id, WPARAM wparam, LPARAM lparam) {
    if (const auto* self = reinterpret_cast<NativeWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        if (const std::optional<LRESULT> answer = self->handler_({window, id, wparam, lparam}))
            return *answer;
    return ::DefWindowProcW(window, id, wparam, lparam);
}

bool pump_message() {
    MSG message;
    if (::GetMessageW(&message, nullptr, 0, 0) <= 0)
        return false;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    return true;
}

Result<void> pump_messages_until(const std::function<bool()>& done) {
    while (!done()) {
        MSG message;
        const BOOL received = ::GetMessageW(&message, nullptr, 0, 0);
        TRY(check_win32(received != -1));
        if (received == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return fail_with_last_error(ERROR_CANCELLED);
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return {};
}

Result<std::unique_ptr<WindowThread>> WindowThread::start(std::string name, WindowKind kind,
                                                          MessageHandler handler) {
    // Shared by both threads, so that it lasts until the slower one is done with it.
    const auto started = std::make_shared<Channel<Result<DWORD>>>();
    Thread thread = TRY(Thread::start(std::move(name), [=] {
        const auto window = NativeWindow::create(kind, handler);
        started->send(window ? Result<DWORD>(::GetCurrentThreadId()) : fail(window.error()));
        while (window && pump_message()) {
        }
    }));
    // Once the id arrives, the window exists and its thread has a message queue, without which the
    // destructor's WM_QUIT would be lost.
    const DWORD thread_id = TRY(*started->receive());
    return std::unique_ptr<WindowThread>(new WindowThread(std::move(thread), thread_id));
}

WindowThread::~WindowThread() {
    ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
}

} // namespace quorvine::platform
