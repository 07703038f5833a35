#pragma once

#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvine::records {

/// A kill or death of the recording player.
struct Event {
    /// Seconds from the start of the video.
    double t = 0;
    /// "kill" or "death"; any other text is kept and counts as neither.
    std::string kind;
    bool hs = false;

    bool is_kill() const { return kind == "kill"; }
    bool is_death() const { return kind == "death"; }
    bool operator==(const Event&) const = default;
};
JSON_RECORD_FORM(Event);

struct Stats {
    std::uint32_t kills = 0;
    std::uint32_t deaths = 0;
    std::optional<std::uint32_t> headshot_kills;
    std::optional<double> headshot_kill_rate;
    /// The kills in the largest burst.
    std::uint32_t max_multikill = 0;
    /// The bursts of two kills or more.
    std::uint32_t multikills = 0;

    bool operator==(const Stats&) const = default;
};
JSON_RECORD_FORM(Stats);

/// The video cut around one burst of kills. Its times are seconds of the recording.
struct Clip {
    /// The full path.
    std::string file;
    /// The burst's first kill.
    double t = 0;
    double start = 0;
    double end = 0;
    std::uint32_t kills = 0;
    std::uint32_t headshots = 0;

    bool operator==(const Clip&) const = default;
};
JSON_RECORD_FORM(Clip);

} // namespace quorvine::records
