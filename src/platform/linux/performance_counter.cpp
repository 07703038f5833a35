#include "platform/performance_counter.hpp"

#include <thread>

namespace quorvine::platform {

QpcTime qpc_now() {
    return std::chrono::duration_cast<QpcTime>(std::chrono::steady_clock::now().time_since_epoch());
}

void sleep_precisely(std::chrono::nanoseconds span) {
    std::this_thread::sleep_for(span);
}

} // namespace quorvine::platform
