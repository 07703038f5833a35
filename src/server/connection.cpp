#include "server/connection.hpp"

#include "base/log.hpp"
#include "server/file_pump.hpp"
#include "server/guards.hpp"
#include "server/routes.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace quorvine::server {
namespace {

using asio::awaitable;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t read_size = 8192;
constexpr std::size_t most_drained_bytes = 1 << 20;
/// Asio hands a socket at most 64 KiB per call by default, and a snapshot of some 90 MB then costs well over
/// a thousand calls and wake-ups. The socket takes what fits in its buffer and the rest waits for room.
/// Under Wine a send of 1 MiB to a reader that waits holds up the other connections, and 256 KiB does not.
constexpr std::size_t most_bytes_per_write = 256 << 10;

/// Writes all, as much at a time as the socket takes.
std::size_t in_large_writes(const ErrorCode& error, std::size_t /*written*/) {
    return error ? 0 : most_bytes_per_write;
}

/// What becomes of the connection after a request.
enum class RouteOutcome { KeepOpen, Close, CloseNow };

enum class Received { Bytes, EndOfStream, TimedOut, Failed };

/// Everything here runs on the socket's strand, except the jobs that are handed to `run_blocking`.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const ServerContext& context, BlockingPool& pool)
        : context_(context),
          pool_(pool),
          socket_(std::move(socket)),
          strand_(socket_.get_executor()),
          read_deadline_(strand_),
          wake_up_(strand_) {}

    static awaitable<void> serve(std::shared_ptr<Connection> self) {
        try {
            self->socket_.non_blocking(true);
            RouteOutcome outcome = RouteOutcome::KeepOpen;
            while (outcome == RouteOutcome::KeepOpen)
                outcome = co_await self->serve_request();
            if (outcome == RouteOutcome::Close)
                co_await self->drain_before_close();
        } catch (const std::exception& exception) {
            log_line("a dashboard connection failed: {}", exception.what());
        }
        // A job that lost its race may hold on to `self` for long.
        self->close();
    }

private:
    awaitable<RouteOutcome> serve_request() {
        auto head = co_await read_request_head();
        if (!head && head.error() == http::HeadError::Incomplete)
            co_return RouteOutcome::Close;
        if (!head)
            co_return co_await send(refusal(head.error() == http::HeadError::TooLarge ? 431 : 400));

        keep_alive_ = wants_keep_alive(*head);
        auto request = admit_request(std::move(*head), context_.identity);
        if (!request)
            co_return co_await send(std::move(request.error()));
        auto selected = select_route(*request, context_);
        if (!selected)
            co_return co_await send(std::move(selected.error()));

        const Received received = co_await receive_at_least(selected->body_length);
        if (received == Received::Failed)
            co_return RouteOutcome::Close;
        if (received != Received::Bytes)
            co_return co_await send(refusal(400));
        request->body = buffer_.substr(0, selected->body_length);
        buffer_.erase(0, selected->body_length);

        scope_ = request->scope = ScopeCapture(context_.library->account_scope());
        const bool head_only = request->is_head();
        Answer answer = co_await answer_by(*selected->route, std::move(*request));
        if (head_only)
            answer.body = std::string_view();
        co_return co_await send(std::move(answer));
    }

    /// `Incomplete` means that there is nothing to answer: the client left or fell silent.
    awaitable<Result<http::RequestHead, http::HeadError>> read_request_head() {
        while (true) {
            auto head = http::parse_request_head(buffer_);
            if (head)
                buffer_.erase(0, head->length);
            if (head || head.error() != http::HeadError::Incomplete)
                co_return head;
            const Received received = co_await receive_until(Clock::now() + context_.timeouts.read);
            if (received == Received::EndOfStream && !buffer_.empty())
                co_return fail(http::HeadError::Malformed);
            if (received != Received::Bytes)
                co_return head;
        }
    }

    awaitable<Received> receive_at_least(std::size_t length) {
        Received received = Received::Bytes;
        while (received == Received::Bytes && buffer_.size() < length)
            received = co_await receive_until(Clock::now() + context_.timeouts.read);
        co_return received;
    }

    awaitable<Received> receive_until(Clock::time_point deadline) {
        read_deadline_.expires_at(deadline);
        read_deadline_.async_wait([self = shared_from_this()](ErrorCode error) {
            // The timer may have fired just as the read that it was set for ended.
            if (!error && self->read_deadline_.expiry() <= Clock::now())
                self->socket_.cancel(error);
        });
        const std::size_t held = buffer_.size();
        buffer_.resize(held + read_size);
        ErrorCode error;
        const std::size_t count =
            co_await socket_.async_read_some(asio::buffer(buffer_) + held, reporting_to(error));
        buffer_.resize(held + count);
        read_deadline_.expires_at(Clock::time_point::max());

        if (!error)
            co_return Received::Bytes;
        if (error == asio::error::eof)
            co_return Received::EndOfStream;
        co_return error == asio::error::operation_aborted ? Received::TimedOut : Received::Failed;
    }

    awaitable<Answer> answer_by(const Route& route, Request request) {
        if (route.runs == Runs::AtOnce)
            co_return run_route(route, request, context_);
        // The job may outlive this wait, so it owns what it works on.
        const auto answer = std::make_shared<Answer>();
        const auto job = [&route, &context = context_, request = std::move(request), answer] {
            *answer = run_route(route, request, context);
        };
        const bool finished = co_await run_blocking(job, route.runs == Runs::RacingAccountChange);
        co_return finished ? std::move(*answer) : scope_changed_answer();
    }

    /// False when it was raced and the account changed. The job then runs on by itself, and the
    /// connection must not be used for another.
    awaitable<bool> run_blocking(std::function<void()> job, bool raced) {
        auth::ScopeSubscription subscription;
        if (raced)
            subscription = on_scope_change([](Connection& self) { self.wake_up_.cancel(); });
        job_finished_ = false;
        const Result<void> submitted = pool_.submit([self = shared_from_this(), job = std::move(job)] {
            job();
            asio::post(self->strand_, [self] {
                self->job_finished_ = true;
                self->wake_up_.cancel();
            });
        });
        if (!submitted)
            throw std::runtime_error(submitted.error().message);

        while (!raced || !scope_.has_changed()) {
            if (job_finished_)
                co_return true;
            ErrorCode woken;
            wake_up_.expires_at(Clock::time_point::max());
            co_await wake_up_.async_wait(reporting_to(woken));
        }
        co_return false;
    }

    /// The reaction runs on the strand, possibly after the subscription has ended.
    auth::ScopeSubscription on_scope_change(void (*react)(Connection&)) {
        return scope_.subscribe([strand = strand_, weak = weak_from_this(), react](std::uint64_t) {
            asio::post(strand, [weak, react] {
                if (const auto self = weak.lock())
                    react(*self);
            });
        });
    }

    awaitable<RouteOutcome> send(Answer answer) {
        const bool keep_alive = keep_alive_ && !answer.closes;
        const std::string head = write_response_head(answer, keep_alive);
        const std::array<asio::const_buffer, 2> parts = {asio::buffer(head),
                                                         asio::buffer(answer.body_in_memory())};
        ErrorCode error;
        co_await asio::async_write(socket_, parts, in_large_writes, reporting_to(error));
        if (error)
            co_return RouteOutcome::Close;

        RouteOutcome outcome = RouteOutcome::KeepOpen;
        if (auto* file = std::get_if<FileBody>(&answer.body))
            outcome = co_await send_file(std::move(*file));
        co_return outcome == RouteOutcome::KeepOpen && !keep_alive ? RouteOutcome::Close : outcome;
    }

    /// The pool reads and sends for as long as the client keeps up, and the waiting is done here. A
    /// paused player so holds no thread, and a fast one costs no change of thread per chunk.
    awaitable<RouteOutcome> send_file(FileBody body) {
        const auth::ScopeSubscription subscription = on_scope_change([](Connection& self) {
            if (self.waits_for_client_ && self.scope_.has_changed())
                self.close();
        });
        FilePump pump(std::move(body), scope_);
        const auto job = [&] { pump.run(std::bind_front(&Connection::send_without_waiting, this)); };
        while (true) {
            co_await run_blocking(job, false);
            if (pump.is_finished())
                co_return RouteOutcome::KeepOpen;
            if (scope_.has_changed())
                co_return RouteOutcome::CloseNow;
            if (pump.has_failed())
                co_return RouteOutcome::Close;

            ErrorCode error;
            waits_for_client_ = true;
            co_await asio::async_write(socket_, asio::buffer(pump.take_unsent()), reporting_to(error));
            waits_for_client_ = false;
            if (error)
                co_return scope_.has_changed() ? RouteOutcome::CloseNow : RouteOutcome::Close;
        }
    }

    /// A failure counts as nothing sent; the write that waits will meet it again.
    std::size_t send_without_waiting(std::string_view bytes) {
        ErrorCode error;
        return socket_.write_some(asio::buffer(bytes), error);
    }

    /// Closing with unread bytes resets the connection, and the client might never see the answer.
    awaitable<void> drain_before_close() {
        ErrorCode error;
        socket_.shutdown(tcp::socket::shutdown_send, error);
        const Clock::time_point deadline = Clock::now() + context_.timeouts.drain;
        for (std::size_t drained = 0; !error && drained < most_drained_bytes && Clock::now() < deadline;
             drained += buffer_.size()) {
            buffer_.clear();
            if (co_await receive_until(deadline) != Received::Bytes)
                break;
        }
    }

    void close() {
        ErrorCode ignored;
        socket_.close(ignored);
    }

    const ServerContext& context_;
    BlockingPool& pool_;
    tcp::socket socket_;
    const asio::any_io_executor strand_;
    asio::steady_timer read_deadline_;
    /// Never expires: cancelling it wakes `run_blocking`.
    asio::steady_timer wake_up_;
    /// Received and not yet used: the start of a body or of the next request.
    std::string buffer_;

    // These are about the current request.
    ScopeCapture scope_;
    bool keep_alive_ = false;
    bool job_finished_ = false;
    bool waits_for_client_ = false;
};

} // namespace

void serve_connection(tcp::socket socket, const ServerContext& context, BlockingPool& pool) {
    ErrorCode ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const asio::any_io_executor strand = socket.get_executor();
    asio::co_spawn(strand, Connection::serve(std::make_shared<Connection>(std::move(socket), context, pool)),
                   asio::detached);
}

} // namespace quorvine::server
