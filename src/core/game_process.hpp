#pragma once

#include "game/ids.hpp"
#include "platform/process.hpp"

namespace quorvine::core {

/// False also when the processes cannot be listed.
bool is_game_running(std::string_view process_name = game::process_name);

/// For asking again and again. Once it has found the game it looks at that process only, since this is
/// the time when the player needs the machine.
class GameProbe {
public:
    explicit GameProbe(std::string_view process_name) : process_name_(process_name) {}

    bool is_running();

private:
    std::string process_name_;
    std::optional<platform::ProcessEntry> found_;
};

} // namespace quorvine::core
