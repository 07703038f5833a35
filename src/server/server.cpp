/*
 * Runs the HTTP server on the loopback interface. `Runtime` owns the event loop, the threads that
 * drive it, the listener and the pool for blocking work; one coroutine accepts connections and
 * hands each to `serve_connection`. `start` must finish the identity, port and token, before the
 * threads run. `DashboardServer` is a movable handle, while `Runtime` stays at one heap address,
 * which the coroutine and threads depend on.
 */
#include "server/server.hpp"

#include "base/encoding.hpp"
#include "platform/random.hpp"
#include "server/connection.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

namespace quorvine::server {
namespace {

using asio::ip::tcp;

constexpr int worker_count = 2;
constexpr int listen_backlog = 128;
// Written as hex this becomes 64 characters, which need no escaping in a URL or a cookie.
constexpr std::size_t token_bytes = 32;
/// Without it, running out of descriptors would make the loop spin.
constexpr std::chrono::milliseconds pause_after_failed_accept(20);

Result<void> check(const ErrorCode& error, std::string_view prefix) {
    if (error)
        return fail(fmt::format("{}{}", prefix, error.message()));
    return {};
}

/// Gives the port.
Result<std::uint16_t> listen_on_loopback(tcp::acceptor& listener) {
    // Each later step is skipped after a failure, so `error` still holds the first one when it is
    // checked. Binding to port 0 lets the system choose a free port, which is read back at the
    // end.
    ErrorCode error;
    listener.open(tcp::v4(), error);
    if (!error)
        listener.bind({asio::ip::address_v4::loopback(), 0}, error);
    if (!error)
        listener.listen(listen_backlog, error);
    TRY(check(error, "127.0.0.1 での待ち受けに失敗しました: "));
    listener.non_blocking(true, error);
    TRY(check(error, "ノンブロッキング設定に失敗しました: "));
    const tcp::endpoint address = listener.local_endpoint(error);
    TRY(check(error, "ポート番号の取得に失敗しました: "));
    return address.port();
}

} // namespace

class DashboardServer::Runtime {
public:
    explicit Runtime(ServerContext context) : context_(std::move(context)) {}
    // The accept loop does not end by itself, so without this `events_.run()` would not return and
    // the workers could not finish. It also runs when `start` fails halfway, perhaps with one
    // worker already going.
    ~Runtime() { events_.stop(); }

    Result<void> start() {
        context_.identity.port = TRY(listen_on_loopback(listener_));
        context_.identity.token = Secret(to_hex(TRY(platform::random_bytes(token_bytes))));
        // Only queues the coroutine, as no thread runs the loop yet. Connections that arrive
        // before the workers start wait in the listen backlog.
        asio::co_spawn(events_, accept_loop(), asio::detached);
        for (platform::Thread& worker : workers_)
            worker = TRY(platform::Thread::start("quorvine-server", [this] {
                             events_.run();
                         }).context("サーバースレッドの起動に失敗しました: "));
        return {};
    }

    const ServerIdentity& identity() const { return context_.identity; }

private:
    asio::awaitable<void> accept_loop() {
        asio::steady_timer pause(events_);
        ErrorCode error;
        while (true) {
            // Two threads run the loop, so each socket gets its own strand, which keeps handlers
            // run through it from overlapping.
            tcp::socket socket(asio::make_strand(events_));
            co_await listener_.async_accept(socket, reporting_to(error));
            if (error) {
                // Limits retries to about 50 a second while accepting keeps failing. The wait
                // reuses `error`, which the next accept sets again.
                pause.expires_after(pause_after_failed_accept);
                co_await pause.async_wait(reporting_to(error));
            } else {
                serve_connection(std::move(socket), context_, pool_);
            }
        }
    }

    // They end from the bottom up: nothing runs any more when the connections go with `events_`.
    ServerContext context_;
    asio::io_context events_{worker_count};
    BlockingPool pool_;
    tcp::acceptor listener_{events_};
    std::array<platform::Thread, worker_count> workers_;
};

Result<DashboardServer> DashboardServer::start(std::shared_ptr<library::LibraryBackend> library,
                                               std::shared_ptr<DesktopBridge> bridge,
                                               const Timeouts& timeouts) {
    // Creating the event loop and the listener may throw, and that becomes a failed result here.
    // Failures inside `Runtime::start` already come back as results through `TRY`.
    try {
        auto runtime = std::make_unique<Runtime>(
            ServerContext{.library = std::move(library), .bridge = std::move(bridge), .timeouts = timeouts});
        TRY(runtime->start());
        return DashboardServer(std::move(runtime));
    } catch (const boost::system::system_error& error) {
        return fail(fmt::format("ランタイムの作成に失敗しました: {}", error.code().message()));
    }
}

DashboardServer::DashboardServer(std::unique_ptr<Runtime> runtime) : runtime_(std::move(runtime)) {}
// The moves and the destructor are defined here because `unique_ptr` needs the complete `Runtime`
// to delete it, and the header only declares that class.
DashboardServer::DashboardServer(DashboardServer&&) noexcept = default;
DashboardServer& DashboardServer::operator=(DashboardServer&&) noexcept = default;
DashboardServer::~DashboardServer() = default;

const ServerIdentity& DashboardServer::identity() const {
    // A moved-from server has no runtime, so neither this nor `dashboard_url` may be called on it.
    return runtime_->identity();
}

std::string DashboardServer::dashboard_url() const {
    // Opening this address leads to the token check in `admit_request`, which answers with the
    // cookie and a redirect.
    return fmt::format("http://127.0.0.1:{}/?t={}", identity().port, identity().token.reveal());
}

} // namespace quorvine::server
