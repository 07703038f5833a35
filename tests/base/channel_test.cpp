/*
 * Passes numbers between two threads to check order, draining after the close and refusal from
 * then on.
 */
#include "base/channel.hpp"
#include "support/testing.hpp"

#include <thread>

namespace quorvine {
namespace {

TEST(Channel, DeliversInOrderWhatWasSentBeforeItClosed) {
    Channel<int> channel;
    EXPECT_FALSE(channel.receive_for(std::chrono::milliseconds(1)));
    const std::jthread sender([&] {
        for (int i = 0; i < 1000; ++i)
            channel.send(i);
        channel.close();
    });

    int expected = 0;
    // Ends when the channel is both closed and empty, so 999 still arrives.
    while (const std::optional<int> message = channel.receive())
        ASSERT_EQ(*message, expected++);
    EXPECT_EQ(expected, 1000);
    EXPECT_FALSE(channel.send(0));
}

} // namespace
} // namespace quorvine
