#include "desktop/bridge.hpp"

#include "base/version.hpp"
#include "desktop/desktop_actions.hpp"
#include "tools/updater.hpp"
#include "json/json.hpp"

namespace quorvine::desktop {
namespace {

json::Value view_without_account() {
    return json::Object{{"kind", "community"},
                        {"state", "logged_out"},
                        {"generation", 0},
                        {"can_login", false},
                        {"riot_ids", json::Array{}}};
}

} // namespace

json::Value Bridge::desktop_state() {
    const DesktopStatus status = shared_.status.copy();
    return json::Object{
        {"account", view_without_account()},
        {"av1_available", status.av1_available},
        {"guest_theme", json::name_of(status.guest_theme)},
        {"max_storage_limit_gb", max_storage_limit_gb},
        {"quality_choices", json::to_value(core::QualityChoices{})},
        {"recording", json::to_value(status)},
        {"update", json::to_value(tools::UpdateStatus{.current = std::string(app_version)})},
    };
}

Result<void> Bridge::run_desktop_action(const server::DesktopAction& action) {
    return handle_desktop_action(shared_, action);
}

Result<std::optional<json::Value>> Bridge::run_community_action(std::uint64_t,
                                                                const server::CommunityAction&) {
    return fail(no_community_client);
}

std::optional<Path> Bridge::cached_playable_file(const Path&) {
    return std::nullopt;
}

Result<void> Bridge::prepare_playback(const Path&, const CancelCheck&) {
    return fail("動画の再生を準備できませんでした。");
}

} // namespace quorvine::desktop
