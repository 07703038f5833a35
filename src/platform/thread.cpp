#include "platform/thread.hpp"

#include "base/log.hpp"

#include <system_error>

namespace quorvine::platform {

Result<Thread> Thread::start(std::string name, std::function<void()> work) {
    try {
        return Thread(std::jthread([name = std::move(name), work = std::move(work)] {
            name_current_thread(name);
            try {
                work();
            } catch (const std::exception& exception) {
                log_line("thread {} failed: {}", name, exception.what());
            }
        }));
    } catch (const std::system_error& error) {
        return fail(error.what());
    }
}

void Thread::join() {
    if (thread_.joinable())
        thread_.join();
}

void Thread::detach() {
    if (thread_.joinable())
        thread_.detach();
}

} // namespace quorvine::platform
