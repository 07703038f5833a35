#include "platform/held_retry.hpp"

namespace quorvine::platform {

Result<void> retry_while_held(const std::function<Result<void>()>& attempt, const HoldPatience& patience) {
    const auto deadline = patience.now() + patience.limit;
    while (true) {
        Result<void> answer = attempt();
        if (answer || answer.error().kind != ErrorKind::InUse || patience.now() >= deadline)
            return answer;
        patience.sleep(patience.pause);
    }
}

} // namespace quorvine::platform
