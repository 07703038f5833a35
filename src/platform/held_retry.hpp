#pragma once

#include "base/result.hpp"

#include <chrono>
#include <functional>
#include <thread>

namespace quorvine::platform {

/// How long an operation that another program's hold refuses is tried again. A virus scanner or a sync
/// client holds a file that was just written for some tens or hundreds of milliseconds; a second covers
/// that many times over, and a hold that outlasts it is no passing one. The clock and the pause are handed
/// in, so that a test need not wait.
struct HoldPatience {
    std::chrono::milliseconds limit{1000};
    std::chrono::milliseconds pause{25};
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds pause) {
        std::this_thread::sleep_for(pause);
    };
};

/// Runs `attempt` until it answers anything but `ErrorKind::InUse`, or until `patience.limit` has passed
/// since the first try; the last answer is given.
Result<void> retry_while_held(const std::function<Result<void>()>& attempt,
                              const HoldPatience& patience = {});

} // namespace quorvine::platform
