#pragma once

#include "support/linux/background_program.hpp"
#include "support/linux/environment.hpp"

namespace quorvine::test {

/// An X server of the test's own, without a window manager.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 720);

    /// Such as ":3".
    const std::string& name() const { return name_; }
    /// For a `Command` or a `ScopedEnvironment`.
    Environment environment() const { return {{"DISPLAY", name_}, {"GDK_BACKEND", "x11"}}; }

private:
    BackgroundProgram server_;
    std::string name_;
};

} // namespace quorvine::test
