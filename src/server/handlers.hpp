#pragma once

#include "base/log.hpp"
#include "server/context.hpp"

// The work behind the rows of routes.cpp. None of it touches a socket.
namespace quorvine::server {

// asset_handlers.cpp
Answer get_page(const Request& request, const ServerContext& context);
Answer get_asset(const Request& request, const ServerContext& context);
Answer get_art(const Request& request, const ServerContext& context);

// library_handlers.cpp
Answer get_auth_status(const Request& request, const ServerContext& context);
Answer get_dashboard(const Request& request, const ServerContext& context);
Answer get_matches(const Request& request, const ServerContext& context);
Answer get_killreel_status(const Request& request, const ServerContext& context);
Answer post_killreel(const Request& request, const ServerContext& context);
Answer get_prefs(const Request& request, const ServerContext& context);
Answer put_prefs(const Request& request, const ServerContext& context);
Answer post_open_settings(const Request& request, const ServerContext& context);

// media_handlers.cpp
Answer get_media(const Request& request, const ServerContext& context);
Answer post_media_prepare(const Request& request, const ServerContext& context);
Answer post_media_delete(const Request& request, const ServerContext& context);

// desktop_handlers.cpp
Answer get_desktop_state(const Request& request, const ServerContext& context);
Answer post_desktop_action(const Request& request, const ServerContext& context);
Answer post_review_video(const Request& request, const ServerContext& context);

/// For work whose failure the dashboard shows to the user, to whom an exception's text would mean nothing.
template <class Work>
std::invoke_result_t<Work> result_or(std::invoke_result_t<Work> after_exception, const Work& work) {
    try {
        return work();
    } catch (const std::exception& exception) {
        log_line("a dashboard request failed: {}", exception.what());
        return after_exception;
    }
}

} // namespace quorvine::server
