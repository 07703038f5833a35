#include "base/channel.hpp"
#include "platform/windows/shell/folder_dialog.hpp"
#include "platform/windows/shell/notify_icon.hpp"
#include "platform/windows/shell/web_window.hpp"

namespace quorvine::platform {
namespace {

constexpr UINT task_posted = WM_APP;

class Win32Shell final : public Shell {
public:
    explicit Win32Shell(Path data_folder) : data_folder_(std::move(data_folder)) {}

    /// Tasks go through a window because the loops of menus and dialogs drop messages that have none.
    Result<void> create_task_window() {
        TRY(check_hresult(apartment_.result()));
        task_window_ = TRY(NativeWindow::create({.class_name = L"quorvine-tasks"},
                                                std::bind_front(&Win32Shell::on_message, this)));
        return {};
    }

    void run() override {
        while (pump_message()) {
        }
    }

    void quit() override {
        if (tray_)
            tray_->remove();
        ::PostQuitMessage(0);
    }

    void post(std::function<void()> task) override {
        tasks_.send(std::move(task));
        ::PostMessageW(task_window_->handle(), task_posted, 0, 0);
    }

    Result<void> create_tray(TrayDescription description) override {
        tray_ = TRY(NotifyIcon::create(std::move(description)));
        return {};
    }

    void set_tray_look(const TrayLook& look) override {
        if (tray_)
            tray_->set_look(look).ignore();
    }

    void set_tray_menu(std::vector<MenuItem> menu) override {
        if (tray_)
            tray_->set_menu(std::move(menu));
    }

    Result<void> create_window(WindowDescription description) override {
        window_ = TRY(WebWindow::create(std::move(description), data_folder_ / "webview"));
        return {};
    }

    bool has_window() const override { return window_ != nullptr; }
    bool is_window_visible() const override { return window_ && window_->is_visible(); }

    void present_window() override {
        if (window_)
            window_->present();
    }

    void hide_window() override {
        if (window_)
            window_->hide();
    }

    void run_script(const std::string& script) override {
        if (window_)
            window_->run_script(script);
    }

    void choose_folder(const std::string& title, const Path& start, FolderChoiceHandler answer) override {
        answer(run_folder_dialog(dialog_parent(), title, start));
    }

    void show_error(const std::string& title, const std::string& text) override {
        ::MessageBoxW(dialog_parent(), widen(text).c_str(), widen(title).c_str(), MB_ICONERROR);
    }

private:
    HWND dialog_parent() const { return window_ ? window_->handle() : nullptr; }

    std::optional<LRESULT> on_message(const WindowMessage& message) {
        if (message.id != task_posted && message.id != WM_CLOSE)
            return std::nullopt;
        while (const auto task = tasks_.try_receive())
            (*task)();
        return 0;
    }

    ComApartment apartment_{COINIT_APARTMENTTHREADED};
    Path data_folder_;
    Channel<std::function<void()>> tasks_;
    std::unique_ptr<NativeWindow> task_window_;
    std::unique_ptr<NotifyIcon> tray_;
    std::unique_ptr<WebWindow> window_;
};

} // namespace

Result<std::unique_ptr<Shell>> open_native_shell(const std::string&, const Path& data_folder) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    auto shell = std::make_unique<Win32Shell>(data_folder);
    TRY(shell->create_task_window());
    return shell;
}

} // namespace quorvine::platform
