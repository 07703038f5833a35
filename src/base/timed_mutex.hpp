#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvine {

/// A mutex whose wait can be given up after a while, for a thread that has other work to do between tries.
/// `std::timed_mutex` waits on the steady clock with `pthread_mutex_clocklock`, which GCC 12's
/// ThreadSanitizer does not intercept, so the checker sees its unlocks without its locks and reports the
/// unlocks as faults. This one is built from a mutex and a condition variable, whose waits the checker sees.
/// Like `std::timed_mutex` it is not recursive, and only its holder may unlock it.
class TimedMutex {
public:
    TimedMutex() = default;
    TimedMutex(const TimedMutex&) = delete;
    TimedMutex& operator=(const TimedMutex&) = delete;

    void lock() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !held_; });
        held_ = true;
    }

    bool try_lock() {
        const std::scoped_lock lock(mutex_);
        return take();
    }

    bool try_lock_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        released_.wait_until(lock, deadline, [&] { return !held_; });
        return take();
    }

    bool try_lock_for(std::chrono::steady_clock::duration timeout) {
        return try_lock_until(std::chrono::steady_clock::now() + timeout);
    }

    void unlock() {
        {
            const std::scoped_lock lock(mutex_);
            held_ = false;
        }
        // One waiter suffices: whoever takes it wakes the next when it unlocks in turn.
        released_.notify_one();
    }

private:
    bool take() {
        if (held_)
            return false;
        held_ = true;
        return true;
    }

    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

} // namespace quorvine
