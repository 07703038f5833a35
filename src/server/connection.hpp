#pragma once

#include "server/blocking_pool.hpp"
#include "server/context.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace quorvine::server {

namespace asio = boost::asio;
using ErrorCode = boost::system::error_code;

/// Makes an operation awaitable without its failure being thrown.
inline auto reporting_to(ErrorCode& error) {
    return asio::redirect_error(asio::use_awaitable, error);
}

/// Starts to answer the requests on a socket, whose executor is a strand of its own, and returns at once.
void serve_connection(asio::ip::tcp::socket socket, const ServerContext& context, BlockingPool& pool);

} // namespace quorvine::server
