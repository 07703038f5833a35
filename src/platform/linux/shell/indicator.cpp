#include "platform/linux/shell/indicator.hpp"

#include "base/digest.hpp"
#include "platform/files.hpp"

namespace quorvine::platform {

Indicator::Indicator(const std::string& identifier, Path icon_folder, TrayDescription description)
    : icon_folder_(std::move(icon_folder)),
      description_(std::move(description)),
      indicator_(app_indicator_new(identifier.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS)) {
    set_menu(description_.menu);
}

Indicator::~Indicator() {
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
}

Result<void> Indicator::set_look(const TrayLook& look) {
    // Panels cache images by name, so each image needs a name of its own.
    const Path file = icon_folder_ / (sha256_hex(look.png).substr(0, 16) + ".png");
    TRY(create_folders(icon_folder_));
    TRY(write_file(file, look.png));
    app_indicator_set_icon_full(indicator_.get(), file.c_str(), look.tooltip.c_str());
    app_indicator_set_title(indicator_.get(), look.tooltip.c_str());
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
    return {};
}

void Indicator::set_menu(const std::vector<MenuItem>& items) {
    GtkWidget* menu = gtk_menu_new();
    GtkWidget* click_target = nullptr;
    for (const MenuItem& item : items) {
        GtkWidget* entry = make_entry(item);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
        if (item.id == description_.clicked_item)
            click_target = entry;
    }
    gtk_widget_show_all(menu);
    app_indicator_set_menu(indicator_.get(), GTK_MENU(menu));
    app_indicator_set_secondary_activate_target(indicator_.get(), click_target);
}

GtkWidget* Indicator::make_entry(const MenuItem& item) {
    if (item.is_separator())
        return gtk_separator_menu_item_new();
    GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(entry, item.enabled);
    connect_signal(entry, "activate", [this, id = item.id](GtkMenuItem*) { description_.on_menu_item(id); });
    return entry;
}

} // namespace quorvine::platform
