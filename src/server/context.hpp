#pragma once

#include "library/backend/library_backend.hpp"
#include "server/desktop_bridge.hpp"
#include "server/request.hpp"

#include <chrono>

namespace quorvine::server {

struct Timeouts {
    /// For each wait for bytes, not for a whole request.
    std::chrono::milliseconds read = std::chrono::seconds(30);
    /// How long a client may go on sending after its connection was ended.
    std::chrono::milliseconds drain = std::chrono::seconds(2);
};

/// What every connection shares. It does not change while the server runs.
struct ServerContext {
    ServerIdentity identity;
    std::shared_ptr<library::LibraryBackend> library;
    /// Null when the server runs without the desktop application.
    std::shared_ptr<DesktopBridge> bridge;
    Timeouts timeouts;
};

} // namespace quorvine::server
