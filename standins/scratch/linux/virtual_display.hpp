#pragma once

#include "scratch/environment.hpp"
#include "scratch/linux/background_program.hpp"

namespace quorvine::standin {

/// An X server of its own, without a window manager.
class VirtualDisplay {
public:
    enum class Kind {
        /// In memory only.
        Hidden,
        /// In a window on the display of our own environment, which nothing else of ours touches.
        Shown,
    };

    explicit VirtualDisplay(int width = 1280, int height = 720, Kind kind = Kind::Hidden);

    /// Such as ":3".
    const std::string& name() const { return name_; }
    /// For a `Command`.
    Environment environment() const { return {{"DISPLAY", name_}, {"GDK_BACKEND", "x11"}}; }

private:
    BackgroundProgram server_;
    std::string name_;
};

} // namespace quorvine::standin
