/*
 * Maps an admitted request to a handler through one constant table. `select_route` finds the row
 * and judges the announced body by its headers alone, so an unwanted body is refused unread.
 * `run_route` later calls the handler with the completed request and turns exceptions into an
 * answer. Handlers rely on their row: one that uses the bridge without a null test needs a body
 * rule with `needs_bridge`.
 */
#include "server/routes.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "server/handlers.hpp"

#include <algorithm>

namespace quorvine::server {
namespace {

using enum Methods;
using enum Runs;

// The body may be missing altogether, and its type does not matter.
constexpr BodyRule ignored_body{0, 4096};
// The least size of 1 refuses a missing body. The JSON type matters because a plain HTML form
// cannot send it.
constexpr BodyRule small_json{.least_bytes = 1, .most_bytes = 4096, .needs_json_type = true};
constexpr BodyRule prefs_json{.least_bytes = 1, .most_bytes = 65'536, .needs_json_type = true};
constexpr BodyRule small_order{.least_bytes = 1, .most_bytes = 4096, .needs_bridge = true};
// The shift gives 2 × 1,048,576 = 2,097,152 bytes, that is 2 MiB.
constexpr BodyRule order_with_video{.least_bytes = 1, .most_bytes = 2 << 20, .needs_bridge = true};

// clang-format off
constexpr Route routes[] = {
    {Read,      "/",                         get_page,            AtOnce},
    {Read,      "/next",                     get_page,            AtOnce},
    {Read,      "/index.html",               get_page,            AtOnce},
    {Read,      "/recordings",               get_page,            AtOnce},
    {Read,      "/dashboard.css",            get_asset,           AtOnce},
    {Read,      "/dashboard.js",             get_asset,           AtOnce},
    {Read,      "/dashboard-art.js",         get_asset,           AtOnce},
    {Read,      "/player.js",                get_asset,           AtOnce},
    {Read,      "/tactical-art.js",          get_asset,           AtOnce},
    {Read,      "/tactical-review.js",       get_asset,           AtOnce},
    {Read,      "/dashboard-art/*",          get_art,             AtOnce},

    {Read,      "/api/desktop",              get_desktop_state},
    {Read,      "/api/auth/status",          get_auth_status},
    {Read,      "/api/prefs",                get_prefs},
    {Read,      "/api/dashboard",            get_dashboard,       RacingAccountChange},
    {Read,      "/api/matches",              get_matches,         RacingAccountChange},
    {Read,      "/api/killreel/status",      get_killreel_status, RacingAccountChange},

    {Read,      "/video/*",                  get_media},
    {Read,      "/killreel/*",               get_media},
    {Read,      "/clip/*",                   get_media},
    {Read,      "/medal-clip/*",             get_media},
    {Read,      "/thumb/*",                  get_media},
    {Read,      "/highlight-thumb/*",        get_media},
    {Read,      "/medal-thumb/*",            get_media},

    {Post,      "/api/desktop",              post_desktop_action, OnPool, small_order},
    {Post,      "/api/desktop/review-video", post_review_video,   OnPool, order_with_video},
    {Post,      "/api/media/prepare",        post_media_prepare,  OnPool, small_order},
    {Post,      "/api/media/delete",         post_media_delete,   OnPool, small_json},
    {Post,      "/api/killreel",             post_killreel,       OnPool, small_json},
    {Post,      "/api/open-settings",        post_open_settings,  OnPool, ignored_body},
    {PostOrPut, "/api/prefs",                put_prefs,           OnPool, prefs_json},
};
// clang-format on

bool matches(const Route& route, const Request& request) {
    // First separates reads from writes, then keeps PUT away from `Post` rows. PUT matches
    // `/api/prefs`, but for `/api/killreel` it finds no row and is treated as an unknown path.
    if ((route.methods == Read) != request.is_read() ||
        (route.methods == Post && request.head.method != "POST"))
        return false;
    const auto prefix = strip_suffix(route.path, "*");
    return prefix ? request.target.path.starts_with(*prefix) : request.target.path == route.path;
}

/// A refusal closes the connection, or the unread body would be taken for the next request.
Result<std::size_t, Answer> accepted_body_length(const BodyRule& rule, const http::Headers& headers,
                                                 const ServerContext& context) {
    // Without a bridge such a route looks as if it did not exist.
    if (rule.needs_bridge && !context.bridge)
        return fail(refusal(404));
    // A missing length counts as 0, which fails the rules that need at least one byte.
    const std::uint64_t length =
        parse_integer<std::uint64_t>(http::find_header(headers, "content-length").value_or("")).value_or(0);
    // Compares in lower case and by prefix, so `Application/JSON; charset=utf-8` is accepted.
    const bool is_json =
        ascii_lower(http::find_header(headers, "content-type").value_or("")).starts_with("application/json");
    // The status depends on the rule: 5000 bytes give 400 on a route that needs the bridge, and
    // 403 on `/api/killreel`.
    if (length < rule.least_bytes || length > rule.most_bytes || (rule.needs_json_type && !is_json))
        return fail(refusal(rule.needs_bridge ? 400 : 403));
    // The largest limit in the table is 2 MiB, so the narrowing to `size_t` loses nothing.
    return length;
}

} // namespace

Result<SelectedRoute, Answer> select_route(const Request& request, const ServerContext& context) {
    const Route* route =
        std::ranges::find_if(routes, [&](const Route& row) { return matches(row, request); });
    const bool is_known = route != std::end(routes);
    if (request.is_read() && !is_known)
        return fail(status_answer(404));
    // Reads skip the body rules, and their body length stays 0.
    if (request.is_read())
        return SelectedRoute{route};

    // An unknown path is held to `small_json` before it gets its 404, so a POST there without a
    // JSON type is answered 403. `route` points past the table in that case and must not be
    // dereferenced.
    const std::size_t length =
        TRY(accepted_body_length(is_known ? route->body : small_json, request.head.headers, context));
    if (!is_known)
        return fail(refusal(404));
    // The pointer stays valid as long as the program runs, because the table is a constant of
    // static duration.
    return SelectedRoute{route, length};
}

Answer run_route(const Route& route, const Request& request, const ServerContext& context) {
    try {
        return route.handler(request, context);
    } catch (const std::exception& exception) {
        // The text of `what()` has no promised encoding, hence the conversion before it goes into
        // the answer.
        return error_answer(500, "internal_task_error: " + utf8_lossy(exception.what())).closing();
    }
}

} // namespace quorvine::server
