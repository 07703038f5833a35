#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvine::test {

struct Reply {
    /// 0 when the connection ended in place of an answer.
    int status = 0;
    /// As it came, with its empty line.
    std::string head;
    std::string body;

    /// Empty when there is none.
    std::string header(std::string_view name) const;
};

/// One loopback connection that sends whatever bytes it is given. Every wait is for the server's next move.
class RawClient {
public:
    explicit RawClient(std::uint16_t port);
    RawClient(RawClient&&) noexcept;
    ~RawClient();

    void send(std::string_view bytes);
    void finish_sending();

    Reply read_head();
    Reply read_reply();
    /// Everything up to the end of the connection.
    std::string read_rest();

    Reply exchange(std::string_view request) {
        send(request);
        return read_reply();
    }

private:
    struct Socket;

    bool receive();
    std::string take(std::size_t count);

    std::unique_ptr<Socket> socket_;
    std::string received_;
};

} // namespace quorvine::test
