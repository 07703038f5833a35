#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace quorvine::platform {

struct MenuItem {
    /// Empty for a separator.
    std::string id;
    std::string text;
    bool enabled = true;

    bool is_separator() const { return id.empty(); }
    bool operator==(const MenuItem&) const = default;
};

struct TrayLook {
    std::string_view png;
    std::string tooltip;
};

struct TrayDescription {
    TrayLook look;
    std::vector<MenuItem> menu;
    std::function<void(const std::string& id)> on_menu_item;
    /// The item that a click on the icon stands for: a left click on Windows, and a middle click on Linux,
    /// where the left button opens the menu.
    std::string clicked_item;
};

struct PageAddress {
    std::string url;
};

struct PageSource {
    std::string html;
};

struct LogicalSize {
    int width = 0;
    int height = 0;
};

/// A window that is filled by one web view. Its page can call nothing of ours and open no window.
struct WindowDescription {
    std::string title;
    /// Where the executable has no icon of its own.
    std::string_view icon_png;
    LogicalSize size;
    LogicalSize minimum_size;
    std::variant<PageAddress, PageSource> page;
    std::function<bool(std::string_view url)> may_navigate;
    /// The window itself stays as it is.
    std::function<void()> on_close_request;
};

struct FolderChoice {
    enum class Outcome { Chosen, Cancelled, NotAPath, Failed };

    Outcome outcome = Outcome::Failed;
    Path folder;
};
using FolderChoiceHandler = std::function<void(FolderChoice)>;

/// The event loop, with one tray icon and one window. Only `post` may be called from any thread;
/// everything else, and every callback, belongs to the thread that made the shell.
class Shell {
public:
    virtual ~Shell() = default;

    /// Returns after `quit`.
    virtual void run() = 0;
    /// Also takes the tray icon away, which would otherwise outlast the process.
    virtual void quit() = 0;
    /// Tasks run in the order in which they were posted.
    virtual void post(std::function<void()> task) = 0;

    // The operations on the tray icon and on the window do nothing until that has been created.
    virtual Result<void> create_tray(TrayDescription description) = 0;
    virtual void set_tray_look(const TrayLook& look) = 0;
    virtual void set_tray_menu(std::vector<MenuItem> menu) = 0;

    virtual Result<void> create_window(WindowDescription description) = 0;
    virtual bool has_window() const = 0;
    /// A minimised window is still visible.
    virtual bool is_window_visible() const = 0;
    /// Shows the window, restores it when it is minimised and gives it the focus.
    virtual void present_window() = 0;
    virtual void hide_window() = 0;
    virtual void run_script(const std::string& script) = 0;

    /// Answers exactly once. The loop goes on while the dialog is open.
    virtual void choose_folder(const std::string& title, const Path& start, FolderChoiceHandler answer) = 0;
    /// Waits until the user has seen it.
    virtual void show_error(const std::string& title, const std::string& text) = 0;
};

/// The system's own shell. It keeps its files in `data_folder`.
Result<std::unique_ptr<Shell>> open_native_shell(const std::string& identifier, const Path& data_folder);

} // namespace quorvine::platform
