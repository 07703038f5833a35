#pragma once

#include "scratch/environment.hpp"
#include "scratch/linux/background_program.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin {

/// A PulseAudio server of its own. Programs play into the sink "speakers"; what one plays with
/// PULSE_SINK set to `microphone_sink` comes out of the default microphone.
class SoundServer {
public:
    static constexpr const char* microphone_sink = "microphone";

    SoundServer();

    /// For a `Command`.
    Environment environment() const;

private:
    platform::Command server_command() const;
    bool control(std::vector<std::string> arguments) const;

    ScratchFolder folder_;
    BackgroundProgram server_;
};

} // namespace quorvine::standin
