#pragma once

#include "server/answer.hpp"
#include "server/scope_capture.hpp"

namespace quorvine::server {

/// Moves a file to a client through one small buffer.
class FilePump {
public:
    /// Gives how many of the bytes it took without waiting.
    using Send = std::function<std::size_t(std::string_view bytes)>;

    FilePump(FileBody body, ScopeCapture scope);

    /// Blocks on the disk only. Returns when the body is sent, the client falls behind, the account
    /// changes or the file fails.
    void run(const Send& send);

    /// What the client did not take. The caller sends it before the next `run`.
    std::string_view take_unsent() { return std::exchange(unsent_, {}); }

    bool is_finished() const { return body_.remaining == 0 && unsent_.empty(); }
    /// The file could not be read, or is shorter than was announced.
    bool has_failed() const { return failed_; }

private:
    FileBody body_;
    ScopeCapture scope_;
    std::string chunk_;
    std::string_view unsent_;
    bool failed_ = false;
};

} // namespace quorvine::server
