#pragma once

#include "stage/stage.hpp"

namespace quorvine::standin {

/// Thrown when the demo is to end before it has shown everything.
struct DemoStopped {};

/// Plays the stage's match through and tells each step, until the recording is shown with its clips.
/// Throws `DemoStopped` as soon as `stopped` is true.
void play_demo(Stage& stage, const std::function<bool()>& stopped);

} // namespace quorvine::standin
