#include "platform/windows/shell/web_window.hpp"

#include "base/overloaded.hpp"
#include "base/owned.hpp"

namespace quorvine::platform {
namespace {

using namespace webview2;

constexpr WORD application_icon_id = 32512;

/// Null when the executable has none.
HICON load_application_icon() {
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(application_icon_id),
                                           IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

std::string address_of(NavigationStartingArgs& navigation) {
    LPWSTR uri = nullptr;
    navigation.get_Uri(&uri);
    const Owned<wchar_t, ::CoTaskMemFree> owner(uri);
    return uri ? narrow(uri) : "";
}

} // namespace

Result<std::unique_ptr<WebWindow>> WebWindow::create(WindowDescription description, const Path& data_folder) {
    std::unique_ptr<WebWindow> self(new WebWindow(std::move(description)));
    const WindowKind kind{L"quorvine-window", widen(self->description_.title),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, load_application_icon()};
    self->window_ = TRY(NativeWindow::create(kind, std::bind_front(&WebWindow::on_message, self.get())));
    centre_window(self->handle(), self->description_.size);

    self->controller_ = TRY(create_controller(self->handle(), data_folder));
    TRY(check_hresult(self->controller_->get_CoreWebView2(self->view_.put())));
    TRY(self->restrict_page());
    TRY(self->follow_full_screen());
    TRY(self->load_page());
    self->present();
    return self;
}

WebWindow::~WebWindow() {
    full_screen_.reset();
    if (controller_)
        controller_->Close();
}

void WebWindow::present() {
    ::ShowWindow(handle(), ::IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    fit_view();
    ::SetForegroundWindow(handle());
}

void WebWindow::hide() {
    ::ShowWindow(handle(), SW_HIDE);
    fit_view();
}

void WebWindow::run_script(const std::string& script) {
    view_->ExecuteScript(widen(script).c_str(),
                         make_handler<ScriptCompletedHandler>([](HRESULT, LPCWSTR) {}).get());
}

Result<void> WebWindow::restrict_page() {
    ComPtr<Settings> settings;
    TRY(check_hresult(view_->get_Settings(settings.put())));
    TRY(check_hresult(settings ? S_OK : E_POINTER));
    TRY(restrict_settings(*settings.get()));

    const auto filter =
        make_handler<NavigationStartingHandler>([this](View*, NavigationStartingArgs* navigation) {
            navigation->put_Cancel(!description_.may_navigate(address_of(*navigation)));
        });
    const auto refuse = make_handler<NewWindowRequestedHandler>(
        [](View*, NewWindowRequestedArgs* request) { request->put_Handled(TRUE); });
    EventRegistrationToken token;
    TRY(check_hresult(view_->add_NavigationStarting(filter.get(), &token)));
    return check_hresult(view_->add_NewWindowRequested(refuse.get(), &token));
}

Result<void> WebWindow::follow_full_screen() {
    const auto handler = make_handler<FullScreenChangedHandler>([this](View*, IUnknown*) {
        BOOL wanted = FALSE;
        view_->get_ContainsFullScreenElement(&wanted);
        if (!wanted)
            full_screen_.reset();
        else if (!full_screen_)
            full_screen_.emplace(handle());
    });
    EventRegistrationToken token;
    return check_hresult(view_->add_ContainsFullScreenElementChanged(handler.get(), &token));
}

Result<void> WebWindow::load_page() {
    return check_hresult(match(
        description_.page, [&](const PageAddress& page) { return view_->Navigate(widen(page.url).c_str()); },
        [&](const PageSource& page) { return view_->NavigateToString(widen(page.html).c_str()); }));
}

/// The view does not notice by itself that it cannot be seen, and its page would go on drawing and polling.
void WebWindow::fit_view() {
    if (!controller_)
        return;
    const bool shown = is_visible() && !::IsIconic(handle());
    RECT content;
    if (shown && ::GetClientRect(handle(), &content))
        controller_->put_Bounds(content);
    controller_->put_IsVisible(shown);
}

std::optional<LRESULT> WebWindow::on_message(const WindowMessage& message) {
    switch (message.id) {
    case WM_CLOSE:
        description_.on_close_request();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(message.lparam)->ptMinTrackSize =
            outer_size(message.window, description_.minimum_size);
        return 0;
    case WM_DPICHANGED:
        move_window(message.window, *reinterpret_cast<const RECT*>(message.lparam));
        return 0;
    case WM_SIZE:
        fit_view();
        return 0;
    case WM_MOVE:
        if (controller_)
            controller_->NotifyParentWindowPositionChanged();
        return 0;
    case WM_SETFOCUS:
        if (controller_)
            controller_->MoveFocus(FocusReason::Programmatic);
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace quorvine::platform
