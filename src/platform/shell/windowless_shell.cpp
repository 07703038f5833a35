#include "platform/shell/windowless_shell.hpp"

namespace quorvine::platform {

void WindowlessShell::run() {
    while (const auto task = tasks_.receive())
        (*task)();
}

} // namespace quorvine::platform
