#pragma once

#include "base/result.hpp"

#include <functional>
#include <memory>
#include <thread>

namespace quorvine::platform {

/// A named thread, joined when destroyed. An exception that escapes its work is logged and ends
/// only that thread.
class Thread {
public:
    static Result<Thread> start(std::string name, std::function<void()> work);

    Thread() = default;

    void join();
    void detach();

private:
    explicit Thread(std::jthread thread) : thread_(std::move(thread)) {}

    std::jthread thread_;
};

void name_current_thread(const std::string& name);

} // namespace quorvine::platform
