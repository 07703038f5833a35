#pragma once

#include "auth/callback_answer.hpp"

#include <chrono>
#include <memory>
#include <stop_token>

namespace quorvine::auth {

/// The port on 127.0.0.1 to which the login page sends the browser back.
class CallbackListener {
public:
    static constexpr std::chrono::seconds default_read_limit{5};

    /// Fails with `ListenerFailure`. A connection has `read_limit` to send its request.
    static AuthResult<CallbackListener> start(std::chrono::milliseconds read_limit = default_read_limit);

    CallbackListener(CallbackListener&&) noexcept;
    ~CallbackListener();

    std::uint16_t port() const;

    /// Answers one connection after another until a usable callback comes, and then closes the port.
    /// Fails with `CallbackError`, `Cancelled` or `TimedOut`.
    CallbackOutcome wait_for_callback(std::string_view state, std::chrono::steady_clock::time_point deadline,
                                      const std::stop_token& cancel) &&;

private:
    struct State;

    explicit CallbackListener(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace quorvine::auth
