#pragma once

#include "scratch/environment.hpp"
#include "scratch/linux/background_program.hpp"

namespace quorvine::standin {

/// The stand-in game, with its window and tone up. The caller's target must depend on `standin_game`.
class RunningGame {
public:
    /// Under another `process_name` it can be told from the games of tests that run at the same time.
    explicit RunningGame(std::vector<std::string> arguments, const Environment& environment = {},
                         const std::string& process_name = {});

    platform::Child& child() { return program_.child(); }

private:
    BackgroundProgram program_;
};

} // namespace quorvine::standin
