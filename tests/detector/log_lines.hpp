/*
 * Builds the text of a game log and runs such text through the detector. Each helper puts its
 * message through `logged`, which adds the time stamp and line ending, and the constants join
 * those lines into the stages of a match. `events_of` then feeds a log to a splitter and a machine
 * of its own, so nothing carries over between calls.
 */
#pragma once

#include "detector/line_splitter.hpp"
#include "detector/machine.hpp"

#include <fmt/core.h>

namespace quorvine::test {

inline const std::string match_id = "0a1b2c3d-0000-4000-8000-123456789abc";

// Only the second varies: 3 gives `[2024.05.01-18.20.03:117]`.
inline std::string logged(std::string_view message, int second = 0) {
    return fmt::format("[2024.05.01-18.20.{:02}:117][  7]{}\r\n", second, message);
}

inline std::string flow(std::string_view from, std::string_view to, int second = 0) {
    return logged(fmt::format("LogGameFlowStateManager: Display: Transitioning from {} to {}.", from, to),
                  second);
}

inline std::string map_load(std::string_view name) {
    return logged(fmt::format("LogMapLoadModel: Update: [Map Name: {} | Changed: TRUE]", name));
}

// The name appears twice: "BombGameMode" ends the line with `BombGameMode.BombGameMode_C`.
inline std::string game_mode(std::string_view name) {
    return logged(fmt::format("LogLoad: LoadMap: ?game=/Game/GameModes/Folder/{0}.{0}_C", name));
}

inline const std::string agent_selection =
    flow("TransitionToPregame", "Pregame") +
    logged("LogPlatformCommon: GET /pregame/v1/matches/" + match_id + "/loadouts") + map_load("Ascent") +
    map_load("CharacterSelectPersistentLevel");
// Seconds 1 and 2 here and 3 in `match_ends` tell the loading, entry and end times apart.
inline const std::string match_begins = agent_selection + flow("Pregame", "TransitionToInGame", 1) +
                                        game_mode("BombGameMode") + flow("TransitionToInGame", "InGame", 2);
inline const std::string match_ends = flow("InGame", "TransitionToMainMenu", 3);

/// The events of a log that arrives in pieces.
/// A match without an agent selection.
inline std::string direct_match_begins(std::string_view mode) {
    return flow("MainMenu", "TransitionToInGame") + map_load("Bonsai") + game_mode(mode) +
           flow("TransitionToInGame", "InGame");
}

// `piece_size` must be above zero, or the loop never advances. The last piece may be shorter: 10
// bytes in pieces of 7 arrive as 7 and 3.
inline std::vector<detector::DetectorEvent> events_of(std::string_view log,
                                                      std::size_t piece_size = 1 << 20) {
    detector::LineSplitter lines;
    detector::DetectorMachine machine;
    std::vector<detector::DetectorEvent> events;
    for (std::size_t position = 0; position < log.size(); position += piece_size)
        lines.feed(log.substr(position, piece_size),
                   [&](std::string_view line) { machine.step(line, events); });
    return events;
}

inline std::vector<detector::DetectorEvent::Kind>
kinds_of(const std::vector<detector::DetectorEvent>& events) {
    std::vector<detector::DetectorEvent::Kind> kinds;
    for (const detector::DetectorEvent& event : events)
        kinds.push_back(event.kind);
    return kinds;
}

} // namespace quorvine::test
