/*
 * Answers the dashboard's requests that concern the desktop application. Both POST handlers go
 * through `carry_out`, which parses the body, checks that it came by the right route and passes it
 * to one of the bridge's two calls.
 */
#include "server/handlers.hpp"
#include "json/json.hpp"

namespace quorvine::server {
namespace {

bool carries_video(const DesktopAction& order) {
    const auto* wrapped = std::get_if<action::Community>(&order);
    return wrapped && std::holds_alternative<community::ReviewVideo>(wrapped->operation);
}

Answer community_answer(const action::Community& order, const Request& request, DesktopBridge& bridge) {
    // An exception becomes this fixed sentence and is logged; both kinds of failure then leave as
    // a 409.
    const auto data = result_or(fail("アカウントを操作できませんでした。"), [&] {
        return bridge.run_community_action(order.generation, order.operation);
    });
    if (!data)
        return error_answer(409, data.error().message);
    // An operation without data may well change the account itself, as signing out does.
    if (!*data)
        return ok_answer();
    // Checked after the operation, because the account may change while it runs and its data would
    // then reach the wrong one. With an order of generation 7 and a scope now at 8, the data is
    // dropped, though the operation has been carried out.
    if (request.scope.current_generation() != order.generation)
        return error_answer(409, "アカウントの状態が変わりました。もう一度操作してください。");
    return json_answer(200, json::Object{{"ok", true}, {"data", **data}});
}

Answer carry_out(const Request& request, DesktopBridge& bridge, bool is_video_route) {
    const auto order = json::parse<DesktopAction>(request.body);
    // The parse is tested first, since `carries_video` reads the order.
    if (!order || carries_video(*order) != is_video_route)
        return status_answer(400);
    if (const auto* wrapped = std::get_if<action::Community>(&*order))
        return community_answer(*wrapped, request, bridge);
    return action_answer(bridge.run_desktop_action(*order));
}

} // namespace

Answer get_desktop_state(const Request&, const ServerContext& context) {
    return context.bridge ? json_answer(200, context.bridge->desktop_state()) : status_answer(404);
}

Answer post_desktop_action(const Request& request, const ServerContext& context) {
    return carry_out(request, *context.bridge, false);
}

Answer post_review_video(const Request& request, const ServerContext& context) {
    return carry_out(request, *context.bridge, true);
}

} // namespace quorvine::server
