#pragma once

#include "platform/windows/native_window.hpp"
#include "platform/windows/shell/webview2.hpp"
#include "platform/windows/shell/window_geometry.hpp"

namespace quorvine::platform {

class WebWindow {
public:
    static Result<std::unique_ptr<WebWindow>> create(WindowDescription description, const Path& data_folder);
    ~WebWindow();

    HWND handle() const { return window_->handle(); }

    bool is_visible() const { return ::IsWindowVisible(handle()); }
    void present();
    void hide();
    void run_script(const std::string& script);

private:
    explicit WebWindow(WindowDescription description) : description_(std::move(description)) {}

    Result<void> restrict_page();
    Result<void> follow_full_screen();
    Result<void> load_page();
    void fit_view();
    std::optional<LRESULT> on_message(const WindowMessage& message);

    WindowDescription description_;
    std::unique_ptr<NativeWindow> window_;
    ComPtr<webview2::Controller> controller_;
    ComPtr<webview2::View> view_;
    std::optional<FullScreen> full_screen_;
};

} // namespace quorvine::platform
