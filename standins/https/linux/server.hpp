#pragma once

#include "https/handler.hpp"

#include <memory>

namespace quorvine::standin {

struct ServerOptions {
    /// Where the certificate is written, for clients to trust.
    Path ca_file;
    /// 0 lets the system choose.
    std::uint16_t port = 0;
    std::string certified_host = "127.0.0.1";
};

/// HTTPS on 127.0.0.1, with a certificate made at the start: one thread and one request per connection.
/// Destroying it closes every connection and waits for running handlers.
class HttpsServer {
public:
    static Result<HttpsServer> start(Handler handler, const ServerOptions& options);

    HttpsServer(HttpsServer&&) noexcept;
    ~HttpsServer();

    std::uint16_t port() const;
    /// Without a final "/".
    std::string url() const;

private:
    struct State;

    explicit HttpsServer(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace quorvine::standin
