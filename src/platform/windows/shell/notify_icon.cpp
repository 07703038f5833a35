#include "platform/windows/shell/notify_icon.hpp"

#include <shellapi.h>

namespace quorvine::platform {
namespace {

constexpr UINT icon_event = WM_APP;
constexpr DWORD icon_format_version = 0x00030000;

/// Explorer broadcasts this when it has started, having forgotten every icon.
UINT taskbar_created() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

} // namespace

Result<std::unique_ptr<NotifyIcon>> NotifyIcon::create(TrayDescription description) {
    const TrayLook look = description.look;
    std::unique_ptr<NotifyIcon> self(new NotifyIcon(std::move(description)));
    self->window_ = TRY(NativeWindow::create({.class_name = L"quorvine-tray"},
                                             std::bind_front(&NotifyIcon::on_message, self.get())));
    // An elevated process would not hear from Explorer otherwise.
    ::ChangeWindowMessageFilterEx(self->window_->handle(), taskbar_created(), MSGFLT_ALLOW, nullptr);
    TRY(self->set_look(look));
    return self;
}

NotifyIcon::~NotifyIcon() {
    if (window_)
        remove();
}

Result<void> NotifyIcon::set_look(const TrayLook& look) {
    std::vector<BYTE> png(look.png.begin(), look.png.end());
    const HICON icon = ::CreateIconFromResourceEx(png.data(), png.size(), TRUE, icon_format_version, 0, 0, 0);
    TRY(check_win32(icon != nullptr));
    icon_.reset(icon);
    description_.look = look;
    show();
    return {};
}

void NotifyIcon::remove() {
    removed_ = true;
    notify(NIM_DELETE);
}

bool NotifyIcon::notify(DWORD request) const {
    NOTIFYICONDATAW data{.cbSize = sizeof data,
                         .hWnd = window_->handle(),
                         .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP,
                         .uCallbackMessage = icon_event,
                         .hIcon = icon_.get()};
    widen(description_.look.tooltip).copy(data.szTip, std::size(data.szTip) - 1);
    return ::Shell_NotifyIconW(request, &data);
}

/// Both requests fail while there is no taskbar, as just after logging on; it then announces itself.
void NotifyIcon::show() const {
    if (!removed_ && !notify(NIM_MODIFY))
        notify(NIM_ADD);
}

void NotifyIcon::open_menu() const {
    const std::vector<MenuItem> items = description_.menu;
    const Owned<HMENU__, ::DestroyMenu> menu(::CreatePopupMenu());
    UINT_PTR command = 0;
    for (const MenuItem& item : items) {
        const UINT flags = item.is_separator() ? MF_SEPARATOR : item.enabled ? MF_STRING : MF_GRAYED;
        ::AppendMenuW(menu.get(), flags, ++command, widen(item.text).c_str());
    }

    POINT pointer{};
    ::GetCursorPos(&pointer);
    // A menu closes on a click elsewhere only when its window is in the foreground.
    ::SetForegroundWindow(window_->handle());
    const int chosen = ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pointer.x,
                                        pointer.y, 0, window_->handle(), nullptr);
    ::PostMessageW(window_->handle(), WM_NULL, 0, 0);
    if (chosen > 0)
        description_.on_menu_item(items[chosen - 1].id);
}

std::optional<LRESULT> NotifyIcon::on_message(const WindowMessage& message) const {
    if (message.id == taskbar_created())
        show();
    else if (message.id == icon_event && message.lparam == WM_LBUTTONUP)
        description_.on_menu_item(description_.clicked_item);
    else if (message.id == icon_event && message.lparam == WM_RBUTTONUP)
        open_menu();
    else if (message.id != WM_CLOSE)
        return std::nullopt;
    return 0;
}

} // namespace quorvine::platform
