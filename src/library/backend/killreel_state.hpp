#pragma once

#include "base/guarded.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvine::library {

struct KillreelJob {
    /// The puuid of the account that started it.
    std::string owner;
    /// The recording id.
    std::string match_id;
    std::optional<std::string> error;
    std::uint64_t generation = 0;
    /// From 0 to 1, with three decimals.
    double progress = 0;
    bool running = false;
    bool done = false;
};

/// The one job of the application. Locked after the storage-management lock, and never while FFmpeg runs.
using KillreelState = Guarded<std::optional<KillreelJob>>;

} // namespace quorvine::library
