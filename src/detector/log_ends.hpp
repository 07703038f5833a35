#pragma once

#include "platform/file.hpp"

// What the first and the last lines say about a log as a whole.
namespace quorvine::detector {

/// When the game began the log: its first stamp, or else the local time in its header line.
std::optional<DateTime> log_started_at(const platform::File& log);

/// Whether the game has written its closing line.
Result<bool> is_log_closed(const platform::File& log, std::uint64_t size);

} // namespace quorvine::detector
