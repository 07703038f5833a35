/*
 * Declares the adapter through which the dashboard's server reads the desktop state and starts
 * desktop work. It keeps no state of its own, so its calls meet the other threads in `Shared`.
 */
#pragma once

#include "desktop/shared.hpp"
#include "server/desktop_bridge.hpp"

namespace quorvine::desktop {

/// The application as the dashboard's server sees it.
class Bridge final : public server::DesktopBridge {
public:
    explicit Bridge(Shared& shared) : shared_(shared) {}

    json::Value desktop_state() override;
    Result<void> run_desktop_action(const server::DesktopAction& action) override;
    Result<std::optional<json::Value>>
    run_community_action(std::uint64_t generation, const server::CommunityAction& operation) override;
    std::optional<Path> cached_playable_file(const Path& source) override;
    Result<void> prepare_playback(const Path& source, const CancelCheck& account_changed) override;

private:
    // Not owned: it must outlive the bridge.
    Shared& shared_;
};

} // namespace quorvine::desktop
