#pragma once

#include "platform/child.hpp"

namespace quorvine::standin {

/// Tells, for one, that the application follows the game's log and so will see the next match begin.
bool has_file_open(const platform::Child& process, const Path& file);

} // namespace quorvine::standin
