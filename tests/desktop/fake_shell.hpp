/*
 * Stands in for the desktop in tests: calls meant for the tray, the window or the page are noted
 * in public fields, which a test can read or set beforehand. No event loop is needed.
 */
#pragma once

#include "platform/shell/windowless_shell.hpp"

namespace quorvine::test {

/// Keeps what it was told, and runs posted tasks at once.
struct FakeShell : platform::WindowlessShell {
    // The task runs inside the caller's stack and is done when this returns. A caller that posts
    // while holding a mutex the task also locks would hang here.
    void post(std::function<void()> task) override { task(); }

    Result<void> create_tray(platform::TrayDescription description) override {
        tray = std::move(description);
        return {};
    }
    // Adds each call, repeats included, so a test can check both the order of the looks and that
    // none was sent twice.
    void set_tray_look(const platform::TrayLook& look) override { tooltips.push_back(look.tooltip); }
    void set_tray_menu(std::vector<platform::MenuItem> menu) override { tray.menu = std::move(menu); }

    Result<void> create_window(platform::WindowDescription description) override {
        // A new window counts as visible at once, and hiding it leaves it in existence. A test
        // that fills `window` directly does not make it visible.
        window = std::move(description);
        visible = true;
        return {};
    }
    bool has_window() const override { return window.has_value(); }
    bool is_window_visible() const override { return visible; }
    void present_window() override { visible = true; }
    void hide_window() override { visible = false; }
    void run_script(const std::string& script) override { scripts.push_back(script); }

    platform::TrayDescription tray;
    std::vector<std::string> tooltips;
    std::optional<platform::WindowDescription> window;
    bool visible = false;
    std::vector<std::string> scripts;
};

} // namespace quorvine::test
