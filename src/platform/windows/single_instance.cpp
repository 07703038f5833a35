#include "platform/single_instance.hpp"

#include "platform/windows/native_window.hpp"

namespace quorvine::platform {
namespace {

constexpr UINT answer_timeout_ms = 10'000;
// Marks the copied data as a start's arguments, for a window that any program can find by its name.
constexpr ULONG_PTR arguments_tag = 0x5153'4931;
// A command line holds at most 32,767 UTF-16 units, which take at most three bytes each in UTF-8.
constexpr DWORD longest_message = 3 * 32'768;

WindowKind message_window_of(const InstanceName& name) {
    // The first instance may run elevated, as a user can start it "as administrator", and a later start
    // of the same user then runs at a lower integrity level, whose messages Windows would hold back.
    // Only the copied arguments come through, and they ask for no more than any start may: to show the
    // window or to quit.
    return {.class_name = widen(name.identifier + "-sic"),
            .title = widen(name.identifier + "-siw"),
            .from_lower_integrity = {WM_COPYDATA}};
}

class MutexInstance final : public SingleInstance {
public:
    MutexInstance(Handle mutex, WindowKind window) : mutex_(std::move(mutex)), window_(std::move(window)) {}

private:
    Result<void> receive_messages(std::function<bool(std::string_view)> on_message) override {
        const auto handler = [on_message](const WindowMessage& message) -> std::optional<LRESULT> {
            if (message.id != WM_COPYDATA)
                return std::nullopt;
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

    COPYDATASTRUCT data{.dwData = arguments_tag,
                        .cbData = static_cast<DWORD>(message.size()),
                        .lpData = const_cast<char*>(message.data())};
    DWORD_PTR taken = FALSE;
    ::SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                          answer_timeout_ms, &taken);
    return taken ? Result<void>() : fail_with_last_error(ERROR_TIMEOUT);
}

} // namespace quorvine::platform
