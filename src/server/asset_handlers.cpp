/*
 * Answers requests for the page, its assets and its art from files embedded in the program, with
 * 404 for an unknown name.
 */
#include "server/assets.hpp"
#include "server/content_type.hpp"
#include "server/handlers.hpp"
#include "server/media_path.hpp"

namespace quorvine::server {
namespace {

Answer serve_static_asset(std::string_view name) {
    const auto bytes = embedded_asset(name);
    return bytes ? embedded_answer(content_type_for(to_path(name)), *bytes) : status_answer(404);
}

} // namespace

Answer get_page(const Request&, const ServerContext&) {
    return serve_static_asset("dashboard.html");
}

Answer get_asset(const Request& request, const ServerContext&) {
    // Embedded names have no leading slash: "/app.js" is looked up as "app.js".
    return serve_static_asset(std::string_view(request.target.path).substr(1));
}

Answer get_art(const Request& request, const ServerContext& context) {
    constexpr std::string_view folder = "/dashboard-art/";
    // Only the part after the folder is checked, while get_asset looks up the name with the
    // folder. The path must be at least as long as the folder, or substr throws.
    if (!is_dashboard_art_name(std::string_view(request.target.path).substr(folder.size())))
        return refusal(400);
    return get_asset(request, context);
}

} // namespace quorvine::server
