#pragma once

#include "scratch/environment.hpp"
#include "scratch/linux/background_program.hpp"

namespace quorvine::standin {

/// An X server of its own, without a window manager.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 720);

    /// Such as ":3".
    const std::string& name() const { return name_; }
    /// For a `Command`.
    Environment environment() const { return {{"DISPLAY", name_}, {"GDK_BACKEND", "x11"}}; }

private:
    BackgroundProgram server_;
    std::string name_;
};

} // namespace quorvine::standin
