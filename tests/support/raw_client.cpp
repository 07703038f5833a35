/*
 * Sends raw request bytes to a server on the loopback address and reads its replies. `receive` is
 * the one place that reads the socket, and it appends to `received_`. The readers call it until
 * they have enough and `take` their part off the front, so bytes beyond one reply wait for the
 * next call.
 */
#include "support/raw_client.hpp"

#include "base/text.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <fmt/core.h>

namespace quorvine::test {

namespace asio = boost::asio;

std::string Reply::header(std::string_view name) const {
    // The name must be spelled as the server writes it, since the comparison is exact.
    const auto found = split_first(head, fmt::format("\r\n{}: ", name));
    return found ? std::string(split_first(found->second, "\r\n")->first) : "";
}

struct RawClient::Socket {
    asio::io_context events;
    asio::ip::tcp::socket stream{events};
};

RawClient::RawClient(std::uint16_t port) : socket_(std::make_unique<Socket>()) {
    socket_->stream.connect({asio::ip::address_v4::loopback(), port});
    socket_->stream.set_option(asio::ip::tcp::no_delay(true));
}

RawClient::RawClient(RawClient&&) noexcept = default;
RawClient::~RawClient() = default;

void RawClient::send(std::string_view bytes) {
    asio::write(socket_->stream, asio::buffer(bytes));
}

void RawClient::finish_sending() {
    socket_->stream.shutdown(asio::socket_base::shutdown_send);
}

Reply RawClient::read_head() {
    while (!contains(received_, "\r\n\r\n"))
        if (!receive())
            return {.head = take(received_.size())};
    std::string head = take(received_.find("\r\n\r\n") + 4);
    // In "HTTP/1.1 404 Not Found" the text from the first space on is parsed, and the number ends
    // at the next space.
    return {std::stoi(head.substr(head.find(' '))), head};
}

Reply RawClient::read_reply() {
    Reply reply = read_head();
    // An answer must carry a Content-Length, as std::stoull throws on an empty string.
    const std::size_t length = reply.status == 0 ? 0 : std::stoull(reply.header("Content-Length"));
    while (received_.size() < length && receive()) {
    }
    reply.body = take(length);
    return reply;
}

std::string RawClient::read_rest() {
    while (receive()) {
    }
    return take(received_.size());
}

bool RawClient::receive() {
    std::array<char, 65'536> bytes;
    std::optional<std::size_t> count;
    socket_->stream.async_read_some(asio::buffer(bytes), [&](auto, std::size_t read) { count = read; });
    // A context that has run out of work stays stopped, and without this the next run would return
    // at once.
    socket_->events.restart();
    socket_->events.run_for(std::chrono::minutes(2));
    if (!count)
        throw std::runtime_error("the server neither answers nor closes");
    received_.append(bytes.data(), *count);
    // The end of the connection, like an error, completes the read with 0 bytes.
    return *count > 0;
}

std::string RawClient::take(std::size_t count) {
    std::string taken = received_.substr(0, count);
    received_.erase(0, count);
    return taken;
}

} // namespace quorvine::test
