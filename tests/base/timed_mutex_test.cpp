#include "base/timed_mutex.hpp"
#include "support/testing.hpp"

#include <atomic>
#include <thread>
#include <vector>

namespace quorvine {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

TEST(TimedMutex, ATimedTryWaitsItsTimeWhileTheLockIsHeldAndSucceedsOnceItIsReleased) {
    TimedMutex mutex;
    mutex.lock();
    std::jthread([&] {
        EXPECT_FALSE(mutex.try_lock());
        const steady_clock::time_point start = steady_clock::now();
        EXPECT_FALSE(mutex.try_lock_for(20ms));
        EXPECT_GE(steady_clock::now() - start, 20ms);
    }).join();

    mutex.unlock();
    std::jthread([&] {
        EXPECT_TRUE(mutex.try_lock_for(0ms));
        mutex.unlock();
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    }).join();
}

// A release that woke nobody would leave the waiter until its deadline, far beyond the test's time limit.
TEST(TimedMutex, ATryThatWaitsIsWokenByTheRelease) {
    TimedMutex mutex;
    for (int round = 0; round < 200; ++round) {
        mutex.lock();
        std::atomic<bool> trying = false;
        std::jthread waiter([&] {
            trying = true;
            EXPECT_TRUE(mutex.try_lock_for(24h));
            mutex.unlock();
        });
        while (!trying)
            std::this_thread::yield();
        mutex.unlock();
    }
}

// Each thread takes the lock in all three ways in turn. The counter is a plain one, so that the thread
// checker also sees whether each holder's writes reach the next holder.
TEST(TimedMutex, OneHolderAtATimeUnderContention) {
    constexpr int threads = 4;
    constexpr int rounds = 3000;
    TimedMutex mutex;
    std::atomic<int> inside = 0;
    std::atomic<int> overlaps = 0;
    int counter = 0;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int round = 0; round < rounds; ++round) {
                    switch (round % 3) {
                    case 0:
                        mutex.lock();
                        break;
                    case 1:
                        while (!mutex.try_lock())
                            std::this_thread::yield();
                        break;
                    default:
                        while (!mutex.try_lock_for(50us)) {
                        }
                    }
                    if (inside.fetch_add(1) != 0)
                        ++overlaps;
                    const int seen = counter;
                    std::this_thread::yield();
                    counter = seen + 1;
                    inside.fetch_sub(1);
                    mutex.unlock();
                }
            });
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(counter, threads * rounds);
}

} // namespace
} // namespace quorvine
