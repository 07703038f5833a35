#pragma once

#include <mutex>
#include <utility>

namespace quorvine {

/// A value that can only be reached with its lock held.
template <class T>
class Guarded {
public:
    template <class U>
    class [[nodiscard]] Access {
    public:
        Access(std::mutex& mutex, U& value) : lock_(mutex), value_(&value) {}

        U* operator->() const { return value_; }
        U& operator*() const { return *value_; }

        /// For waiting on a condition variable.
        std::unique_lock<std::mutex>& native() { return lock_; }

    private:
        std::unique_lock<std::mutex> lock_;
        U* value_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    Access<T> lock() { return {mutex_, value_}; }
    Access<const T> lock() const { return {mutex_, value_}; }

    T copy() const { return *lock(); }
    void set(T value) { *lock() = std::move(value); }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace quorvine
