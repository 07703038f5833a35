/*
 * Runs blocking jobs on threads that are started on demand and then wait for more work. One lock
 * guards the queue, the threads and the idle count.
 */
#include "server/blocking_pool.hpp"

namespace quorvine::server {
namespace {

constexpr std::size_t most_threads = 512;

} // namespace

BlockingPool::~BlockingPool() {
    state_.lock()->stopping = true;
    changed_.notify_all();
    // Joined outside the lock, which the threads need in order to end.
    const std::vector<platform::Thread> threads = std::move(state_.lock()->threads);
}

Result<void> BlockingPool::submit(std::function<void()> job) {
    {
        const auto state = state_.lock();
        // With one idle thread, a first job starts no thread, but a second one queued before the
        // first is taken does. At the limit, jobs wait in the queue.
        if (state->jobs.size() >= state->idle_threads && state->threads.size() < most_threads) {
            auto thread = platform::Thread::start("quorvine-pool", [this] {
                while (const auto next = next_job())
                    next();
            });
            // A failed start matters only when no thread exists; otherwise an existing one takes
            // the job later.
            if (thread)
                state->threads.push_back(std::move(*thread));
            else if (state->threads.empty())
                return fail(thread.error());
        }
        state->jobs.push_back(std::move(job));
    }
    changed_.notify_one();
    return {};
}

std::function<void()> BlockingPool::next_job() {
    auto state = state_.lock();
    ++state->idle_threads;
    changed_.wait(state.native(), [&] { return state->stopping || !state->jobs.empty(); });
    --state->idle_threads;
    // Checked before the queue, so jobs still waiting are dropped.
    if (state->stopping)
        return {};
    std::function<void()> job = std::move(state->jobs.front());
    state->jobs.pop_front();
    return job;
}

} // namespace quorvine::server
