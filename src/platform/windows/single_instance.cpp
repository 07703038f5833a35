#include "platform/single_instance.hpp"

#include "platform/windows/native_window.hpp"

namespace quorvine::platform {
namespace {

constexpr UINT answer_timeout_ms = 10'000;

WindowKind message_window_of(const InstanceName& name) {
    return {.class_name = widen(name.identifier + "-sic"), .title = widen(name.identifier + "-siw")};
}

class MutexInstance final : public SingleInstance {
public:
    MutexInstance(Handle mutex, WindowKind window) : mutex_(std::move(mutex)), window_(std::move(window)) {}

private:
    Result<void> receive_messages(std::function<void(std::string_view)> on_message) override {
        const auto handler = [on_message](const WindowMessage& message) -> std::optional<LRESULT> {
            if (message.id != WM_COPYDATA)
                return std::nullopt;
            const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(message.lparam);
            on_message({static_cast<const char*>(data.lpData), data.cbData});
            return TRUE;
        };
        receiver_ = TRY(WindowThread::start("other-starts", window_, handler));
        return {};
    }

    Handle mutex_;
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
    return std::make_unique<MutexInstance>(std::move(mutex), message_window_of(name));
}

Result<void> SingleInstance::send_message(const InstanceName& name, std::string_view message) {
    const WindowKind kind = message_window_of(name);
    const HWND window = ::FindWindowW(kind.class_name.c_str(), kind.title.c_str());
    if (!window)
        return fail_with_last_error(ERROR_INVALID_WINDOW_HANDLE);

    // Only the program that the user has just started may bring a window to the front.
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    ::AllowSetForegroundWindow(process_id);

    COPYDATASTRUCT data{.cbData = static_cast<DWORD>(message.size()),
                        .lpData = const_cast<char*>(message.data())};
    DWORD_PTR taken = FALSE;
    ::SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                          answer_timeout_ms, &taken);
    return taken ? Result<void>() : fail_with_last_error(ERROR_TIMEOUT);
}

} // namespace quorvine::platform
