/*
 * Plays the browser's side of a sign-in: one request to the login page, then one over a plain
 * socket to the local address that the redirect names. The first function gives the second a port
 * and a ready-made GET request, and passes back the raw bytes that came in reply. The socket is
 * used with blocking calls, so the calling thread waits until the listener closes the connection.
 */
#include "community/browser.hpp"

#include "base/text.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace quorvine::standin {

namespace asio = boost::asio;

Result<std::string> visit_login_page(const auth::ClientConfig& service, const std::string& url) {
    const http::HttpsUrl login = TRY(http::parse_https_url(url));
    const platform::HttpsReply page = TRY(service.transport({.url = login, .ca_file = service.ca_file}));
    // A missing header becomes an empty text, so no redirect and a redirect to another scheme both
    // end in the failure below.
    const auto location = strip_prefix(http::find_header(page.headers, "location").value_or(""), "http://");
    if (!location)
        return fail(fmt::format("the login page answered {} and no redirect", page.status));
    // The scheme is swapped only to let the parser split host, port and target; the listener
    // itself is spoken to without TLS.
    const http::HttpsUrl callback = TRY(http::parse_https_url(fmt::format("https://{}", *location)));
    return send_to_loopback(callback.port, fmt::format("GET {} HTTP/1.1\r\nHost: {}:{}\r\n\r\n",
                                                       callback.target, callback.host, callback.port));
}

Result<std::string> send_to_loopback(std::uint16_t port, std::string_view bytes, bool linger) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({asio::ip::address_v4::loopback(), port}, error);
    if (error)
        return fail(error.message());
    asio::write(socket, asio::buffer(bytes), error);
    // Ends the sending half alone, so a peer that reads up to the end of the stream can go on and
    // still be heard.
    if (!linger)
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
    std::string answer;
    // Reads until the peer closes. The end of the stream is reported as an error too, so what has
    // arrived by then is the result.
    asio::read(socket, asio::dynamic_buffer(answer), error);
    return answer;
}

} // namespace quorvine::standin
