#pragma once

#include "platform/thread.hpp"
#include "platform/windows/win32.hpp"

#include <vector>

namespace quorvine::platform {

struct WindowMessage {
    HWND window;
    UINT id;
    WPARAM wparam;
    LPARAM lparam;
};

/// Answering nothing leaves the message to Windows.
using MessageHandler = std::function<std::optional<LRESULT>(const WindowMessage&)>;

struct WindowKind {
    std::wstring class_name;
    std::wstring title;
    DWORD style = WS_POPUP;
    HICON icon = nullptr;
    /// Messages that processes of a lower integrity level may send it, which Windows holds back otherwise.
    std::vector<UINT> from_lower_integrity;
};

/// A top-level window, hidden at first. Unlike a message-only window it also receives broadcasts.
class NativeWindow {
public:
    static Result<std::unique_ptr<NativeWindow>> create(const WindowKind& kind, MessageHandler handler);

    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    ~NativeWindow();

    HWND handle() const { return handle_; }

private:
    NativeWindow(HWND handle, MessageHandler handler) : handle_(handle), handler_(std::move(handler)) {}

    static LRESULT CALLBACK dispatch(HWND window, UINT id, WPARAM wparam, LPARAM lparam);

    HWND handle_;
    MessageHandler handler_;
};

/// Waits for one message of this thread and delivers it. False when the thread was told to quit.
bool pump_message();

/// Delivers this thread's messages until `done` holds. A request to quit ends the wait with an error and
/// is posted again, so that the loop that serves the thread still sees it.
Result<void> pump_messages_until(const std::function<bool()>& done);

/// A hidden window that is served by a thread of its own.
class WindowThread {
public:
    static Result<std::unique_ptr<WindowThread>> start(std::string name, WindowKind kind,
                                                       MessageHandler handler);
    ~WindowThread();

private:
    WindowThread(Thread thread, DWORD thread_id) : thread_(std::move(thread)), thread_id_(thread_id) {}

    Thread thread_;
    DWORD thread_id_;
};

} // namespace quorvine::platform
