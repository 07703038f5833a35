#pragma once

namespace quorvine::core {

/// False also when the processes cannot be listed.
bool is_game_running();

} // namespace quorvine::core
