#pragma once

#include "base/guarded.hpp"
#include "platform/thread.hpp"

#include <condition_variable>
#include <deque>
#include <vector>

namespace quorvine::server {

/// Threads for work that blocks. It grows whenever all are busy, because a job may wait for minutes,
/// for a sign-in or a folder dialog, and must hold up no other.
class BlockingPool {
public:
    BlockingPool() = default;
    /// Waits for the jobs that have begun and drops the others.
    ~BlockingPool();

    /// Fails only when there is no thread and none can be started. The job must not throw.
    Result<void> submit(std::function<void()> job);

private:
    struct State {
        std::deque<std::function<void()>> jobs;
        std::vector<platform::Thread> threads;
        std::size_t idle_threads = 0;
        bool stopping = false;
    };

    /// Empty once the pool is stopping.
    std::function<void()> next_job();

    Guarded<State> state_;
    std::condition_variable changed_;
};

} // namespace quorvine::server
