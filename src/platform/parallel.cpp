#include "platform/parallel.hpp"

#include "base/guarded.hpp"
#include "platform/thread.hpp"

#include <algorithm>
#include <atomic>

namespace quorvine::platform {
namespace {

/// The game may be running, so most of a large processor is left to it.
constexpr std::size_t most_threads = 4;
constexpr std::size_t least_items_per_thread = 16;

} // namespace

void for_each_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    Guarded<std::exception_ptr> failure;
    const auto take_items = [&] {
        try {
            for (std::size_t index = next++; index < count; index = next++)
                work(index);
        } catch (...) {
            failure.set(std::current_exception());
        }
    };

    const std::size_t thread_count = std::min(
        {most_threads, count / least_items_per_thread, std::size_t{std::thread::hardware_concurrency()}});
    std::vector<Thread> others;
    // The share of a thread that cannot be started falls to the rest.
    for (std::size_t started = 1; started < thread_count; ++started)
        if (Result<Thread> thread = Thread::start("parallel", take_items))
            others.push_back(std::move(*thread));
    take_items();
    others.clear();

    if (const std::exception_ptr thrown = failure.copy())
        std::rethrow_exception(thrown);
}

} // namespace quorvine::platform
