#pragma once

#include "base/guarded.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <optional>

namespace quorvine {

/// A queue between threads. What was sent before `close` can still be received.
template <class T>
class Channel {
public:
    Channel() = default;
    explicit Channel(std::size_t capacity) : capacity_(capacity) {}

    /// False when the channel is closed or full; the message is then dropped.
    bool send(T message) {
        auto state = state_.lock();
        if (state->closed || state->messages.size() >= capacity_)
            return false;
        state->messages.push_back(std::move(message));
        changed_.notify_one();
        return true;
    }

    void close() {
        auto state = state_.lock();
        state->closed = true;
        changed_.notify_all();
    }

    bool is_closed() const { return state_.lock()->closed; }

    std::optional<T> try_receive() { return state_.lock()->pop(); }

    /// Nothing once the channel is closed and empty.
    std::optional<T> receive() {
        auto state = state_.lock();
        changed_.wait(state.native(), [&] { return state->is_ready(); });
        return state->pop();
    }

    std::optional<T> receive_until(std::chrono::steady_clock::time_point deadline) {
        auto state = state_.lock();
        changed_.wait_until(state.native(), deadline, [&] { return state->is_ready(); });
        return state->pop();
    }

    std::optional<T> receive_for(std::chrono::steady_clock::duration timeout) {
        return receive_until(std::chrono::steady_clock::now() + timeout);
    }

private:
    struct State {
        std::deque<T> messages;
        bool closed = false;

        bool is_ready() const { return closed || !messages.empty(); }

        std::optional<T> pop() {
            if (messages.empty())
                return std::nullopt;
            std::optional<T> message(std::move(messages.front()));
            messages.pop_front();
            return message;
        }
    };

    std::size_t capacity_ = std::numeric_limits<std::size_t>::max();
    Guarded<State> state_;
    std::condition_variable changed_;
};

} // namespace quorvine
