/*
 * Answers the dashboard's JSON calls by turning a parsed request into one call on
 * `context.library` and the outcome into an `Answer`. Account data is tied to the generation
 * captured in `request.scope`: the dashboard, matches and kill reel status handlers pass it to the
 * library, and an empty result becomes the changed-scope answer. The two preference handlers also
 * accept a generation from the page, compare it through `is_captured_generation`, and share
 * `prefs_answer` for the outcome. Bodies are parsed here, after the routing table has limited
 * their size and type.
 */
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "server/handlers.hpp"
#include "server/media_path.hpp"
#include "json/json.hpp"

namespace quorvine::server {
namespace {

using library::PrefsError;

template <class Text>
Answer view_answer(std::optional<Text> view) {
    return view ? json_text_answer(200, std::move(*view)) : scope_changed_answer();
}

Answer unreadable_json_answer() {
    return error_answer(400, "指定が正しくありません（JSON）");
}

// An absent or unreadable generation has to fail by itself: two empty optionals compare equal, so
// without the first test a bad number would match a library that has no scope.
bool is_captured_generation(std::optional<std::uint64_t> generation, const ScopeCapture& scope) {
    return generation && generation == scope.generation();
}

Answer prefs_answer(const Result<json::Value, PrefsError>& prefs, const ScopeCapture& scope) {
    // Comes before the result is looked at, so preferences loaded while the account changed are
    // dropped even when the call succeeded.
    if (scope.has_changed())
        return scope_changed_answer();
    if (prefs)
        return json_answer(200, *prefs);
    switch (prefs.error().kind) {
    case PrefsError::Kind::NoScope:
        return error_answer(401, "unauthorized");
    case PrefsError::Kind::ScopeChanged:
        return scope_changed_answer();
    case PrefsError::Kind::Invalid:
        return error_answer(400, prefs.error().message);
    case PrefsError::Kind::Failed:
        break;
    }
    // `Failed` leaves the switch to arrive here. It is the one kind reported as a server error and
    // the one that closes the connection.
    return error_answer(500, prefs.error().message).closing();
}

} // namespace

Answer get_auth_status(const Request&, const ServerContext& context) {
    return json_answer(200, context.library->auth_status());
}

Answer get_dashboard(const Request& request, const ServerContext& context) {
    return view_answer(context.library->dashboard_for_generation(request.scope.generation()));
}

Answer get_matches(const Request& request, const ServerContext& context) {
    return view_answer(context.library->matches_for_generation(request.scope.generation()));
}

Answer get_killreel_status(const Request& request, const ServerContext& context) {
    const auto status = context.library->killreel_status_for_generation(request.scope.generation());
    return status ? json_answer(200, *status) : scope_changed_answer();
}

Answer post_killreel(const Request& request, const ServerContext& context) {
    const auto document = json::parse(request.body);
    if (!document)
        return unreadable_json_answer();
    const auto id = (*document)["match_id"].as_text();
    // Covers a missing or non-text `match_id` as well as one that is no plain file name, such as
    // `a/b` or `..`, so the library is not called with either.
    if (!id || !is_safe_file_name(*id))
        return error_answer(400, "指定が正しくありません（match_id）");
    const Result<void> started = context.library->start_killreel(*id);
    return started ? json_answer(200, json::Object{{"started", true}})
                   : error_answer(400, started.error().message);
}

Answer get_prefs(const Request& request, const ServerContext& context) {
    const std::string query = request.target.query.value_or("");
    const auto generation = strip_prefix(query, "generation=");
    // The query is optional, but once it begins with `generation=` the number must equal the
    // captured one. With 7 captured, `generation=7` goes on, while `generation=6` and
    // `generation=x` get the changed-scope answer.
    if (generation && !is_captured_generation(parse_integer<std::uint64_t>(*generation), request.scope))
        return scope_changed_answer();
    return prefs_answer(context.library->load_prefs(), request.scope);
}

Answer put_prefs(const Request& request, const ServerContext& context) {
    auto document = json::parse(request.body);
    if (!document)
        return unreadable_json_answer();
    if (json::Object* members = document->as_object()) {
        // Extracting removes the member from the document, so the page's generation is checked
        // here and does not reach `save_prefs` as if it were a preference. A body without it skips
        // the check.
        const auto generation = members->extract("scope_generation");
        if (generation && !is_captured_generation(generation.mapped().as_u64(), request.scope))
            return scope_changed_answer();
    }
    // Saves under the generation captured for the request, then `prefs_answer` looks at the scope
    // once more, since the account may change during the save.
    return prefs_answer(context.library->save_prefs(request.scope.generation(), *document), request.scope);
}

Answer post_open_settings(const Request&, const ServerContext& context) {
    context.library->open_settings();
    return ok_answer();
}

} // namespace quorvine::server
