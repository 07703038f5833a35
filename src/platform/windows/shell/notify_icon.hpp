#pragma once

#include "base/owned.hpp"
#include "platform/shell.hpp"
#include "platform/windows/native_window.hpp"

namespace quorvine::platform {

/// The tray icon.
class NotifyIcon {
public:
    static Result<std::unique_ptr<NotifyIcon>> create(TrayDescription description);
    ~NotifyIcon();

    Result<void> set_look(const TrayLook& look);
    void set_menu(std::vector<MenuItem> menu) { description_.menu = std::move(menu); }
    /// Takes the icon away for good. The object may still be in use, since an open menu runs its own loop.
    void remove();

private:
    explicit NotifyIcon(TrayDescription description) : description_(std::move(description)) {}

    bool notify(DWORD request) const;
    void show() const;
    void open_menu() const;
    std::optional<LRESULT> on_message(const WindowMessage& message) const;

    TrayDescription description_;
    Owned<HICON__, ::DestroyIcon> icon_;
    std::unique_ptr<NativeWindow> window_;
    bool removed_ = false;
};

} // namespace quorvine::platform
