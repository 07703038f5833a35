#include "platform/exit_request.hpp"

#include "platform/linux/posix.hpp"
#include "platform/thread.hpp"

#include <semaphore.h>

#include <csignal>

namespace quorvine::platform {

Result<void> intercept_exit_requests(std::function<void()> on_request) {
    // Posting to a semaphore is one of the few things that a signal handler may do.
    static sem_t requests;
    TRY(check_errno(::sem_init(&requests, 0, 0)));
    TRY(Thread::start("exit-requests", [on_request = std::move(on_request)] {
        while (retry_interrupted([] { return ::sem_wait(&requests); }) == 0)
            on_request();
    })).detach();

    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signal, [](int) { ::sem_post(&requests); });
    return {};
}

} // namespace quorvine::platform
