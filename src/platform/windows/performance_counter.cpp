/*
 * Reads the performance counter as a QpcTime and sleeps on a high-resolution timer, or with Sleep
 * where that timer fails.
 */
#include "platform/performance_counter.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {

QpcTime qpc_now() {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    if (!::QueryPerformanceCounter(&count) || !::QueryPerformanceFrequency(&frequency))
        return {};
    // Multiplying first keeps the fraction, and 128 bits keep the product from overflowing.
    return QpcTime(
        static_cast<std::int64_t>(__int128{count.QuadPart} * QpcTime::period::den / frequency.QuadPart));
}

void sleep_precisely(std::chrono::nanoseconds span) {
    if (span.count() <= 0)
        return;
    constexpr DWORD high_resolution = 0x2;
    const Handle timer(::CreateWaitableTimerExW(nullptr, nullptr, high_resolution, TIMER_ALL_ACCESS));
    // Negative means relative to now, in units of 100 ns. Rounding up turns 150 ns into 2 units.
    const LARGE_INTEGER from_now{.QuadPart = -std::chrono::ceil<QpcTime>(span).count()};
    if (timer && ::SetWaitableTimer(timer.get(), &from_now, 0, nullptr, nullptr, FALSE))
        ::WaitForSingleObject(timer.get(), INFINITE);
    else
        ::Sleep(std::chrono::ceil<std::chrono::milliseconds>(span).count());
}

} // namespace quorvine::platform
