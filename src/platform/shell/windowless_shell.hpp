#pragma once

#include "base/channel.hpp"
#include "platform/shell.hpp"

namespace quorvine::platform {

/// Only the event loop, for a machine without a display.
class WindowlessShell : public Shell {
public:
    void run() override;
    void quit() override { tasks_.close(); }
    void post(std::function<void()> task) override { tasks_.send(std::move(task)); }

    Result<void> create_tray(TrayDescription) override { return {}; }
    void set_tray_look(const TrayLook&) override {}
    void set_tray_menu(std::vector<MenuItem>) override {}

    Result<void> create_window(WindowDescription) override { return {}; }
    bool has_window() const override { return false; }
    bool is_window_visible() const override { return false; }
    void present_window() override {}
    void hide_window() override {}
    void run_script(const std::string&) override {}

    void choose_folder(const std::string&, const Path&, FolderChoiceHandler answer) override { answer({}); }
    void show_error(const std::string&, const std::string&) override {}

private:
    Channel<std::function<void()>> tasks_;
};

} // namespace quorvine::platform
