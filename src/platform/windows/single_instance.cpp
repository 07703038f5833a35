#include "platform/single_instance.hpp"

#include "platform/windows/native_window.hpp"

namespace quorvine::platform {
namespace {

constexpr UINT answer_timeout_ms = 10'000;
// Marks the copied data as a start's arguments, for a window that any program can find by its name.
constexpr ULONG_PTR arguments_tag = 0x5153'4931;
// A command line holds at most 32,767 UTF-16 units, which take at most three bytes each in UTF-8.
constexpr DWORD longest_message = 3 * 32'768;

/// The message of a start without arguments, which asks for nothing but the window.
Result<UINT> show_request_of(const InstanceName& name) {
    const UINT message = ::RegisterWindowMessageW(widen(name.identifier + "-sis").c_str());
    TRY(check_win32(message != 0));
    return message;
}

WindowKind message_window_of(const InstanceName& name, UINT show_request) {
    // The first instance may run elevated, as a user can start it "as administrator", and a later start
    // of the same user then runs at a lower integrity level, whose messages Windows holds back. Only the
    // request to show the window comes through from there: a program of a lower level, such as a sandboxed
    // renderer, must not be able to stop a recording, so copied arguments stay at the same level.
    return {.class_name = widen(name.identifier + "-sic"),
            .title = widen(name.identifier + "-siw"),
            .from_lower_integrity = {show_request}};
}

/// Sends a start's message to the window of the running instance, which answers whether it took it.
Result<void> hand_over(HWND window, UINT message, LPARAM data) {
    DWORD_PTR taken = FALSE;
    if (!::SendMessageTimeoutW(window, message, 0, data, SMTO_NORMAL, answer_timeout_ms, &taken)) {
        // Windows held the arguments back: the first instance runs at a higher integrity level.
        if (message == WM_COPYDATA && ::GetLastError() == ERROR_ACCESS_DENIED)
            return fail("先に起動したインスタンスがこの起動より高い権限で動いているため、引数を渡せない "
                        "(引数なしで起動すれば、その画面を開ける)",
                        ErrorKind::PermissionDenied);
        return fail_with_last_error(ERROR_TIMEOUT);
    }
    // An answer that turns the start away will not change when it is sent again.
    if (!taken)
        return fail("先に起動したインスタンスがこの起動を受け付けなかった", ErrorKind::InvalidData);
    return {};
}

class MutexInstance final : public SingleInstance {
public:
    MutexInstance(Handle mutex, UINT show_request, WindowKind window)
        : mutex_(std::move(mutex)), show_request_(show_request), window_(std::move(window)) {}

private:
    Result<void> receive_messages(std::function<bool(std::string_view)> on_message) override {
        const auto handler = [on_message, show_request = show_request_](
                                 const WindowMessage& message) -> std::optional<LRESULT> {
            if (message.id == show_request)
                return on_message({});
            if (message.id != WM_COPYDATA)
                return std::nullopt;
            // Any program may send it, with whatever it likes in place of the data.
            if (!message.lparam)
                return FALSE;
            const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(message.lparam);
            if (data.dwData != arguments_tag || data.cbData > longest_message ||
                (data.cbData > 0 && !data.lpData))
                return FALSE;
            return on_message({static_cast<const char*>(data.lpData), data.cbData});
        };
        receiver_ = TRY(WindowThread::start("other-starts", window_, handler));
        return {};
    }

    Handle mutex_;
    UINT show_request_;
    WindowKind window_;
    std::unique_ptr<WindowThread> receiver_;
};

} // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::try_claim(const InstanceName& name) {
    const std::wstring mutex_name = widen(name.identifier + "-sim");
    Handle mutex(::CreateMutexW(nullptr, FALSE, mutex_name.c_str()));
    TRY(check_win32(static_cast<bool>(mutex)));
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return nullptr;
    const UINT show_request = TRY(show_request_of(name));
    return std::make_unique<MutexInstance>(std::move(mutex), show_request,
                                           message_window_of(name, show_request));
}

Result<void> SingleInstance::send_message(const InstanceName& name, std::string_view message) {
    const UINT show_request = TRY(show_request_of(name));
    const WindowKind kind = message_window_of(name, show_request);
    const HWND window = ::FindWindowW(kind.class_name.c_str(), kind.title.c_str());
    if (!window)
        return fail_with_last_error(ERROR_INVALID_WINDOW_HANDLE);

    // Only the program that the user has just started may bring a window to the front.
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    ::AllowSetForegroundWindow(process_id);

    if (message.empty())
        return hand_over(window, show_request, 0);
    COPYDATASTRUCT data{.dwData = arguments_tag,
                        .cbData = static_cast<DWORD>(message.size()),
                        .lpData = const_cast<char*>(message.data())};
    return hand_over(window, WM_COPYDATA, reinterpret_cast<LPARAM>(&data));
}

} // namespace quorvine::platform
