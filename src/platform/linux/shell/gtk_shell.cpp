#include "platform/linux/shell/indicator.hpp"
#include "platform/linux/shell/web_window.hpp"

#include <clocale>

namespace quorvine::platform {
namespace {

FolderChoice choice_of(GtkFileChooser* chooser, int response) {
    if (response != GTK_RESPONSE_ACCEPT)
        return {FolderChoice::Outcome::Cancelled};
    const Owned<char, g_free> folder(gtk_file_chooser_get_filename(chooser));
    if (!folder)
        return {FolderChoice::Outcome::NotAPath};
    return {FolderChoice::Outcome::Chosen, folder.get()};
}

class GtkShell final : public Shell {
public:
    GtkShell(std::string identifier, Path data_folder)
        : identifier_(std::move(identifier)), data_folder_(std::move(data_folder)) {}

    void run() override { gtk_main(); }

    void quit() override {
        tray_.reset();
        if (gtk_main_level() > 0)
            gtk_main_quit();
    }

    void post(std::function<void()> task) override {
        using Task = decltype(task);
        const GSourceFunc call = [](gpointer held) -> gboolean {
            (*static_cast<Task*>(held))();
            return G_SOURCE_REMOVE;
        };
        const GDestroyNotify release = [](gpointer held) { delete static_cast<Task*>(held); };
        g_idle_add_full(G_PRIORITY_DEFAULT, call, new Task(std::move(task)), release);
    }

    Result<void> create_tray(TrayDescription description) override {
        const TrayLook look = description.look;
        return tray_.emplace(identifier_, data_folder_ / "tray", std::move(description)).set_look(look);
    }

    void set_tray_look(const TrayLook& look) override {
        if (tray_)
            tray_->set_look(look).ignore();
    }

    void set_tray_menu(std::vector<MenuItem> menu) override {
        if (tray_)
            tray_->set_menu(menu);
    }

    Result<void> create_window(WindowDescription description) override {
        window_.emplace(std::move(description));
        return {};
    }

    bool has_window() const override { return window_.has_value(); }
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
        GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
            title.c_str(), dialog_parent(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
        connect_signal(dialog, "response",
                       [answer = std::move(answer)](GtkNativeDialog* ended, int response) {
                           const GRef<GtkNativeDialog> owner(ended);
                           answer(choice_of(GTK_FILE_CHOOSER(ended), response));
                       });
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    void show_error(const std::string& title, const std::string& text) override {
        const Owned<GtkWidget, gtk_widget_destroy> dialog(gtk_message_dialog_new(
            dialog_parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", text.c_str()));
        gtk_window_set_title(GTK_WINDOW(dialog.get()), title.c_str());
        gtk_dialog_run(GTK_DIALOG(dialog.get()));
    }

private:
    GtkWindow* dialog_parent() const { return window_ ? window_->native() : nullptr; }

    std::string identifier_;
    Path data_folder_;
    std::optional<Indicator> tray_;
    std::optional<WebWindow> window_;
};

} // namespace

Result<std::unique_ptr<Shell>> open_native_shell(const std::string& identifier, const Path& data_folder) {
    if (!gtk_init_check(nullptr, nullptr))
        return fail("ディスプレイを開けません");
    // GTK has taken the user's locale, whose decimal comma the C libraries we use do not expect.
    std::setlocale(LC_NUMERIC, "C");
    return std::make_unique<GtkShell>(identifier, data_folder);
}

} // namespace quorvine::platform
