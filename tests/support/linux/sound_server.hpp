#pragma once

#include "support/linux/background_program.hpp"
#include "support/linux/environment.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

/// A PulseAudio server of the test's own. Programs play into the sink "speakers"; what one plays with
/// PULSE_SINK set to `microphone_sink` comes out of the default microphone.
class SoundServer {
public:
    static constexpr const char* microphone_sink = "microphone";

    SoundServer();

    /// For a `Command` or a `ScopedEnvironment`.
    Environment environment() const;

private:
    platform::Command server_command() const;
    bool control(std::vector<std::string> arguments) const;

    ScratchFolder folder_;
    BackgroundProgram server_;
};

} // namespace quorvine::test
