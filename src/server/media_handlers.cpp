/*
 * Serves, prepares and deletes the library's videos and pictures. Each handler first turns text
 * from the client into a checked address or target, and the library then finds or deletes the
 * file. Playback may go through the desktop bridge, which can hold a playable copy of a video.
 */
#include "server/handlers.hpp"
#include "server/media_file.hpp"
#include "server/media_requests.hpp"

namespace quorvine::server {
namespace {

using library::MediaDeleteOutcome;

Answer deletion_answer(MediaDeleteOutcome outcome) {
    switch (outcome) {
    case MediaDeleteOutcome::Deleted:
        return ok_answer();
    case MediaDeleteOutcome::ScopeChanged:
        return error_answer(409, "アカウントの状態が変わりました。画面を開き直してください。");
    case MediaDeleteOutcome::NotFound:
        return error_answer(404, "削除する動画が見つかりません。");
    case MediaDeleteOutcome::Busy:
        return error_answer(
            409,
            "VALORANT を閉じ、録画・キル集の作成・クリップの切り出し・動画の再生の準備が終わってからお試しください。");
    case MediaDeleteOutcome::Failed:
        break;
    }
    // Reached by `Failed`, which `post_media_delete` also hands to `result_or` as its fallback.
    return error_answer(
        500, "動画を削除できませんでした。動画を開いているアプリがあれば閉じてからお試しください。");
}

} // namespace

Answer get_media(const Request& request, const ServerContext& context) {
    const auto address = parse_media_path(request.target.path);
    if (!address)
        return refusal(400);
    const auto file = resolve_media_path(*context.library, *address);
    if (!file)
        return status_answer(404);
    // Pictures leave before the bridge is asked, as playable copies concern videos alone.
    if (address->is_thumbnail())
        return serve_media_file(request, *file, "image/jpeg");
    // Read routes do not require a bridge, so it may be null here. Without a bridge or a cached
    // copy the library's own file is served.
    const auto copy = context.bridge ? context.bridge->cached_playable_file(*file) : std::nullopt;
    return serve_media_file(request, copy.value_or(*file), "video/mp4");
}

Answer post_media_prepare(const Request& request, const ServerContext& context) {
    const auto address = read_media_request(request.body);
    const auto file = address ? resolve_media_path(*context.library, *address) : std::nullopt;
    // An unreadable body, a thumbnail's path and a file the library does not find all end in the
    // same 404.
    if (!file)
        return status_answer(404);
    return action_answer(result_or(fail("動画の再生を準備できませんでした。"), [&] {
        // No null test for the bridge: the route's body rule has `needs_bridge`, so `select_route`
        // refuses the request without one. The inner lambda reads the scope anew at each call and
        // refers to `request`, so it must not be kept after this handler returns.
        return context.bridge->prepare_playback(*file, [&] { return request.scope.has_changed(); });
    }));
}

Answer post_media_delete(const Request& request, const ServerContext& context) {
    const auto target = check_media_delete_request(request.body);
    if (!target)
        return error_answer(400, "削除する動画の指定が正しくありません。");
    return deletion_answer(result_or(MediaDeleteOutcome::Failed, [&] {
        // The generation is the one sent in the body, not the one in `request.scope`, so the
        // deletion is bound to the account the page was showing.
        return context.library->delete_media(target->recording_id, target->kind, target->generation);
    }));
}

} // namespace quorvine::server
