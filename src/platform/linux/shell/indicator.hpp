#pragma once

#include "platform/linux/shell/gobject.hpp"
#include "platform/shell.hpp"

#include <libayatana-appindicator/app-indicator.h>

namespace quorvine::platform {

/// The tray icon. An indicator takes its images only as files, which go into `icon_folder`.
class Indicator {
public:
    Indicator(const std::string& identifier, Path icon_folder, TrayDescription description);
    ~Indicator();

    Result<void> set_look(const TrayLook& look);
    void set_menu(const std::vector<MenuItem>& items);

private:
    GtkWidget* make_entry(const MenuItem& item);

    Path icon_folder_;
    TrayDescription description_;
    GRef<AppIndicator> indicator_;
};

} // namespace quorvine::platform
