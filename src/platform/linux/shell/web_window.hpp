#pragma once

#include "platform/shell.hpp"

#include <webkit2/webkit2.h>

namespace quorvine::platform {

class WebWindow {
public:
    explicit WebWindow(WindowDescription description);
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;
    ~WebWindow() { gtk_widget_destroy(window_); }

    GtkWindow* native() const { return GTK_WINDOW(window_); }

    bool is_visible() const { return gtk_widget_get_visible(window_); }
    void present();
    void hide() { gtk_widget_hide(window_); }
    void run_script(const std::string& script);

private:
    bool refuses(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const;

    WindowDescription description_;
    GtkWidget* window_;
    /// Belongs to the window.
    WebKitWebView* view_;
};

} // namespace quorvine::platform
