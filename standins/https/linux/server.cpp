/*
 * Serves HTTPS on the loopback address by passing each parsed request to a caller's handler and
 * sending the response whole, cut short or not at all. `start` prepares the TLS context, writes
 * the certificate and binds the port before the accepting thread runs; that thread starts another
 * for each connection, which does the handshake, the reading, the handler call and the delivery.
 * The threads share one `State` on the heap, filled in before they start. Stopping works through
 * the sockets: shutting them down wakes blocked calls, and the threads run out.
 */
#include "https/linux/server.hpp"

#include "base/numbers.hpp"
#include "base/owned.hpp"
#include "base/scope_exit.hpp"
#include "http/request_head.hpp"
#include "https/linux/certificate.hpp"
#include "platform/files.hpp"
#include "platform/linux/posix.hpp"
#include "platform/thread.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <atomic>
#include <list>

namespace quorvine::standin {
namespace {

using platform::check_errno;
using platform::Descriptor;

// `SSL_read` gives zero or less at the end of the stream or on an error; the clamp keeps a
// negative count from becoming a huge size.
bool read_more(SSL* tls, std::string& buffer) {
    char area[16'384];
    const int count = SSL_read(tls, area, sizeof area);
    buffer.append(area, std::max(count, 0));
    return count > 0;
}

std::optional<Request> read_request(SSL* tls) {
    std::string buffer;
    auto head = http::parse_request_head(buffer);
    // Only an incomplete head is worth another read. Any other parse error, or a client that
    // closes early, yields no request, and the connection ends without an answer.
    while (!head && head.error() == http::HeadError::Incomplete && read_more(tls, buffer))
        head = http::parse_request_head(buffer);
    if (!head)
        return std::nullopt;
    const auto target = http::parse_request_target(head->target);
    const auto length =
        parse_integer<std::size_t>(http::find_header(head->headers, "content-length").value_or("0"));
    if (!target || !length)
        return std::nullopt;
    // What arrived behind the head is already body: with a length of 5 and 2 bytes left here, the
    // loop waits for 3 more. A missing Content-Length counts as 0.
    buffer.erase(0, head->length);
    while (buffer.size() < *length)
        if (!read_more(tls, buffer))
            return std::nullopt;
    return Request{head->method, target->path, target->query.value_or(""), head->headers, std::move(buffer)};
}

void write(SSL* tls, std::string_view bytes) {
    std::size_t written = 0;
    SSL_write_ex(tls, bytes.data(), bytes.size(), &written);
}

void deliver(SSL* tls, Response response) {
    using enum Delivery;
    const Delivery delivery = response.delivery;
    if (delivery != Dropped && delivery != Silent) {
        // The header gives the full size even when half is sent: for a body of 10 bytes cut short,
        // the client is promised 10 and gets 5.
        response.headers.push_back({"Content-Length", std::to_string(response.body.size())});
        response.headers.push_back({"Connection", "close"});
        write(tls, http::format_response_head(response.status, response.headers));
        write(tls,
              std::string_view(response.body).substr(0, response.body.size() / (delivery == Whole ? 1 : 2)));
    }
    // Keeps the connection open until the client closes it or the server shuts the socket down.
    // Whatever arrives is discarded so that the buffer does not grow.
    if (delivery == Silent || delivery == Stalled)
        for (std::string ignored; read_more(tls, ignored);)
            ignored.clear();
    SSL_shutdown(tls);
}

} // namespace

struct HttpsServer::State {
    struct Connection {
        // Owned here and not by the serving thread, so the descriptor's number cannot be reused
        // while the accepting thread may still shut it down.
        Descriptor socket;
        std::atomic<bool> finished = false;
        platform::Thread thread;
    };

    // Called from several connection threads at once, so it has to allow that.
    Handler handler;
    Owned<SSL_CTX, SSL_CTX_free> context{SSL_CTX_new(TLS_server_method())};
    Descriptor listener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    std::uint16_t port = 0;
    // Declared last and so destroyed first: its thread uses the handler, the context and the
    // listener until it ends.
    platform::Thread acceptor;

    // Makes the blocked `accept4` fail, which ends the accepting loop, before any member is
    // destroyed.
    ~State() { ::shutdown(listener.get(), SHUT_RDWR); }

    Result<void> listen(std::uint16_t wanted_port) {
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(wanted_port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        const int on = 1;
        TRY(check_errno(::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on)));
        // On Linux accepted sockets inherit this. Head and body go out in separate writes, and the
        // second could otherwise wait for the client's acknowledgement.
        TRY(check_errno(::setsockopt(listener.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on)));
        TRY(check_errno(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), size)));
        // For port 0 the real number exists only after `bind`, so it is read back.
        TRY(check_errno(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size)));
        port = ntohs(address.sin_port);
        return check_errno(::listen(listener.get(), SOMAXCONN));
    }

    void accept_until_shut_down() {
        // A list, because each serving thread holds a reference to its element, which must not
        // move as others come and go.
        std::list<Connection> connections;
        const auto accept = [&] { return ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC); };
        while (Descriptor socket{platform::retry_interrupted(accept)}) {
            connections.remove_if([](const Connection& connection) { return connection.finished.load(); });
            Connection& connection = connections.emplace_back();
            connection.socket = std::move(socket);
            if (auto thread = platform::Thread::start("https", [this, &connection] { serve(connection); }))
                connection.thread = std::move(*thread);
            else
                connections.pop_back();
        }
        for (const Connection& connection : connections)
            ::shutdown(connection.socket.get(), SHUT_RDWR);
    }

    void serve(Connection& connection) const {
        const ScopeExit finish([&] {
            ::shutdown(connection.socket.get(), SHUT_RDWR);
            connection.finished = true;
        });
        // Declared after `finish`, so the TLS object is freed before the socket is shut down and
        // the connection is marked finished.
        const Owned<SSL, SSL_free> tls(SSL_new(context.get()));
        if (!tls || SSL_set_fd(tls.get(), connection.socket.get()) != 1 || SSL_accept(tls.get()) != 1)
            return;
        if (const std::optional<Request> request = read_request(tls.get()))
            deliver(tls.get(), handler(*request));
    }
};

HttpsServer::HttpsServer(std::unique_ptr<State> state) : state_(std::move(state)) {}
HttpsServer::HttpsServer(HttpsServer&&) noexcept = default;
HttpsServer::~HttpsServer() = default;

Result<HttpsServer> HttpsServer::start(Handler handler, const ServerOptions& options) {
    auto state = std::make_unique<State>();
    state->handler = std::move(handler);
    if (!state->context)
        return fail("cannot set up TLS");
    const std::string certificate =
        TRY(install_new_certificate(state->context.get(), options.certified_host));
    TRY(platform::write_file(options.ca_file, certificate));
    TRY(state->listen(options.port));
    // The raw pointer stays valid when the server is moved, since only the owning pointer changes
    // hands.
    state->acceptor = TRY(platform::Thread::start(
        "https-accept", [running = state.get()] { running->accept_until_shut_down(); }));
    return HttpsServer(std::move(state));
}

std::uint16_t HttpsServer::port() const {
    return state_->port;
}

std::string HttpsServer::url() const {
    return fmt::format("https://127.0.0.1:{}", port());
}

} // namespace quorvine::standin
