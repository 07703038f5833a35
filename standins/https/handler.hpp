#pragma once

#include "platform/https.hpp"

#include <functional>

// A stand-in host is a `Handler`. It is served over TLS (linux/server.hpp) or called in process.
namespace quorvine::standin {

struct Request {
    std::string method;
    std::string path;
    std::string query;
    http::Headers headers;
    std::string body;
};

enum class Delivery {
    Whole,
    /// The connection is closed without an answer.
    Dropped,
    /// Nothing is sent for as long as the client waits.
    Silent,
    /// Half of the announced body is sent, and then the connection is closed.
    CutOff,
    /// Half of the announced body is sent, and then nothing for as long as the client waits.
    Stalled,
};

struct Response {
    std::uint16_t status = 200;
    /// Content-Length is added.
    http::Headers headers;
    std::string body;
    Delivery delivery = Delivery::Whole;
};

/// Called from several threads at once.
using Handler = std::function<Response(const Request&)>;

/// Takes the place of `https_exchange` where TLS is not what is being tested. Any delivery but a whole one
/// fails at once.
Result<platform::HttpsReply> exchange_in_process(const Handler& handler,
                                                 const platform::HttpsRequest& request);

} // namespace quorvine::standin
