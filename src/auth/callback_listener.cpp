#include "auth/callback_listener.hpp"

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "http/request_head.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace quorvine::auth {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

struct CallbackListener::State {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;
    std::chrono::milliseconds read_limit{};

    /// Runs the operation that is pending on `source` to its end, which comes early at the deadline.
    void finish_by(Clock::time_point deadline, auto& source) {
        io.restart();
        io.run_until(deadline);
        if (io.stopped())
            return;
        error_code ignored;
        source.cancel(ignored);
        io.run();
    }

    std::optional<tcp::socket> accept(Clock::time_point deadline, const std::stop_token& cancel) {
        std::optional<tcp::socket> accepted;
        acceptor.async_accept([&](error_code error, tcp::socket socket) {
            if (!error)
                accepted = std::move(socket);
        });
        const std::stop_callback wake(cancel, [this] {
            asio::post(io, [this] {
                error_code ignored;
                acceptor.cancel(ignored);
            });
        });
        finish_by(deadline, acceptor);
        return accepted;
    }

    /// False when the peer is too slow, sends too much or fails. An early end of its data is not a failure.
    bool read_callback_request(tcp::socket& socket, std::string& request) {
        const Clock::time_point deadline = Clock::now() + read_limit;
        request.reserve(http::max_head_bytes); // growing would leave unwiped copies of the code
        std::string area(1024, '\0');
        const ScopeExit wipe([&] { wipe_secret(area); });
        while (!contains(request, "\r\n\r\n")) {
            error_code error;
            std::size_t count = 0;
            socket.async_read_some(asio::buffer(area), [&](error_code outcome, std::size_t read) {
                error = outcome;
                count = read;
            });
            finish_by(deadline, socket);
            if (error)
                return error == asio::error::eof;
            if (request.size() + count > http::max_head_bytes)
                return false;
            request.append(area, 0, count);
        }
        return true;
    }

    std::optional<CallbackOutcome> handle_callback_connection(tcp::socket socket, std::string_view state) {
        std::string request;
        const ScopeExit wipe([&] { wipe_secret(request); });
        if (!read_callback_request(socket, request))
            return std::nullopt;
        const CallbackAnswer answer = answer_callback_request(request, port, state);
        // Every answer fits the socket's buffer, so a peer that does not read cannot hold this up.
        error_code ignored;
        asio::write(socket, asio::buffer(answer.response), ignored);
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        return answer.outcome;
    }
};

CallbackListener::CallbackListener(std::unique_ptr<State> state) : state_(std::move(state)) {}
CallbackListener::CallbackListener(CallbackListener&&) noexcept = default;
CallbackListener::~CallbackListener() = default;

AuthResult<CallbackListener> CallbackListener::start(std::chrono::milliseconds read_limit) {
    std::unique_ptr<State> state;
    try {
        state = std::make_unique<State>();
        state->acceptor = tcp::acceptor(state->io, {asio::ip::address_v4::loopback(), 0}, false);
    } catch (const boost::system::system_error& error) {
        return fail(ListenerFailure{"ループバック待受の開始に失敗しました: " + error.code().message()});
    }
    error_code error;
    state->port = state->acceptor.local_endpoint(error).port();
    if (error)
        return fail(ListenerFailure{"待受ポート取得に失敗しました: " + error.message()});
    state->read_limit = read_limit;
    return CallbackListener(std::move(state));
}

std::uint16_t CallbackListener::port() const {
    return state_->port;
}

CallbackOutcome CallbackListener::wait_for_callback(std::string_view state, Clock::time_point deadline,
                                                    const std::stop_token& cancel) && {
    const std::unique_ptr<State> listener = std::move(state_);
    while (true) {
        std::optional<tcp::socket> socket = listener->accept(deadline, cancel);
        if (cancel.stop_requested())
            return fail(Cancelled{});
        if (Clock::now() >= deadline)
            return fail(TimedOut{});
        if (!socket)
            continue;
        if (const auto outcome = listener->handle_callback_connection(std::move(*socket), state))
            return *outcome;
    }
}

} // namespace quorvine::auth
