#pragma once

#include "game/ids.hpp"

namespace quorvine::core {

/// False also when the processes cannot be listed.
bool is_game_running(std::string_view process_name = game::process_name);

} // namespace quorvine::core
