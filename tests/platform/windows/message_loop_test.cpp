#include "platform/windows/native_window.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

bool timer_fired = false;

void CALLBACK note_timer(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    timer_fired = true;
}

TEST(MessageLoop, AWaitEndsWhenAMessageItDeliversFulfilsIt) {
    timer_fired = false;
    ASSERT_NE(::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, note_timer), 0U);
    EXPECT_TRUE(pump_messages_until([] { return timer_fired; }));
}

// The shell's loop ends the program on WM_QUIT; a wait that swallowed it would leave the program running.
TEST(MessageLoop, AQuitDuringAWaitEndsTheWaitAndStillReachesTheThreadsLoop) {
    ::PostQuitMessage(7);
    EXPECT_EQ(test::error_of(pump_messages_until([] { return false; })),
              fail_with_last_error(ERROR_CANCELLED).value().message);
    MSG message{};
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7U);
}

} // namespace
} // namespace quorvine::platform
