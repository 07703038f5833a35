#include "platform/linux/shell/web_window.hpp"

#include "base/overloaded.hpp"
#include "platform/linux/shell/gobject.hpp"

namespace quorvine::platform {
namespace {

WebKitWebView* make_web_view() {
    // Nothing of the page reaches the disk: its address holds a secret.
    const GRef<WebKitWebContext> context(webkit_web_context_new_ephemeral());
    const GRef<WebKitWebsitePolicies> policies(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                        "website-policies", policies.get(), nullptr));
}

void set_icon(GtkWindow* window, std::string_view png) {
    const GRef<GInputStream> stream(
        g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
    const GRef<GdkPixbuf> icon(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
    gtk_window_set_icon(window, icon.get());
}

} // namespace

WebWindow::WebWindow(WindowDescription description)
    : description_(std::move(description)),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(make_web_view()) {
    gtk_window_set_title(native(), description_.title.c_str());
    set_icon(native(), description_.icon_png);
    gtk_window_set_default_size(native(), description_.size.width, description_.size.height);
    gtk_widget_set_size_request(GTK_WIDGET(view_), description_.minimum_size.width,
                                description_.minimum_size.height);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    connect_signal(window_, "delete-event", [this](GtkWidget*, GdkEvent*) -> gboolean {
        description_.on_close_request();
        return GDK_EVENT_STOP;
    });
    connect_signal(
        view_, "decide-policy",
        [this](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
            if (!refuses(decision, type))
                return GDK_EVENT_PROPAGATE;
            webkit_policy_decision_ignore(decision);
            return GDK_EVENT_STOP;
        });

    match(
        description_.page,
        [&](const PageAddress& page) { webkit_web_view_load_uri(view_, page.url.c_str()); },
        [&](const PageSource& page) { webkit_web_view_load_html(view_, page.html.c_str(), nullptr); });
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void WebWindow::present() {
    gtk_widget_show(window_);
    gtk_window_deiconify(native());
    gtk_window_present(native());
}

void WebWindow::run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

bool WebWindow::refuses(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return !description_.may_navigate(
        webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

} // namespace quorvine::platform
