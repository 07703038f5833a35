#pragma once

#include "base/cancel.hpp"
#include "base/path.hpp"
#include "server/desktop_action.hpp"

namespace quorvine::server {

/// All that the server knows of the desktop application. Each call has a thread to itself and may
/// block for as long as its work takes. Stopping the server waits for the calls under way, so the
/// application ends their waits first. Every error is a sentence for the user.
class DesktopBridge {
public:
    virtual ~DesktopBridge() = default;

    virtual json::Value desktop_state() = 0;

    /// Never given `action::Community`.
    virtual Result<void> run_desktop_action(const DesktopAction& action) = 0;

    /// Only some operations yield data.
    virtual Result<std::optional<json::Value>> run_community_action(std::uint64_t generation,
                                                                    const CommunityAction& operation) = 0;

    /// The converted copy to serve in place of `source`, if there is one already.
    virtual std::optional<Path> cached_playable_file(const Path& source) = 0;

    /// Makes that copy. `account_changed` turns true once the account that asked is no longer current.
    virtual Result<void> prepare_playback(const Path& source, const CancelCheck& account_changed) = 0;
};

} // namespace quorvine::server
