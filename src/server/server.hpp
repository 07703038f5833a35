#pragma once

#include "server/context.hpp"

namespace quorvine::server {

/// The dashboard's HTTP server, on a loopback port of the system's choice.
class DashboardServer {
public:
    /// The address works as soon as this returns. `bridge` may be null.
    static Result<DashboardServer> start(std::shared_ptr<library::LibraryBackend> library,
                                         std::shared_ptr<DesktopBridge> bridge,
                                         const Timeouts& timeouts = {});

    DashboardServer(DashboardServer&&) noexcept;
    DashboardServer& operator=(DashboardServer&&) noexcept;
    /// Drops every connection, and waits for the calls into the library and the desktop that have begun.
    ~DashboardServer();

    const ServerIdentity& identity() const;

    /// Holds the token: for the main window only, never for a log or a file.
    std::string dashboard_url() const;

private:
    class Runtime;

    explicit DashboardServer(std::unique_ptr<Runtime> runtime);

    std::unique_ptr<Runtime> runtime_;
};

} // namespace quorvine::server
