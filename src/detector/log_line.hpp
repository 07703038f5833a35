#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvine::detector {

struct GameFlowTransition {
    std::string from;
    std::string to;
};

/// The id that agent selection announces; the match has the same one.
struct PregameMatchId {
    std::string id;
};

struct MapLoaded {
    std::string name;
};

struct GameMode {
    std::string name;
};

using ParsedLogLine = std::variant<GameFlowTransition, PregameMatchId, MapLoaded, GameMode>;

/// Empty for nearly every line.
std::vector<ParsedLogLine> parse_log_line(std::string_view line);

/// A leading "[2024.05.01-18.20.03:117]" gives "2024-05-01T18:20:03.117Z". The date is not checked.
std::optional<std::string> parse_log_timestamp(std::string_view line);

} // namespace quorvine::detector
