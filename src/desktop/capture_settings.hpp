#pragma once

#include "core/recording_settings.hpp"
#include "recorder/capture_config.hpp"

namespace quorvine::desktop {

/// Without an output path, which the engine gives to each recording.
recorder::CaptureConfig capture_config_from_settings(const core::RecordingSettings& settings,
                                                     const std::string& game_process);

/// Whether a match is recorded, by the game mode in the log. The log tells only the two deathmatches from
/// the other queues; the rest is sorted out later, when the match data is known.
bool match_mode_gate(const std::vector<core::MatchMode>& wanted, const std::optional<std::string>& game_mode);

} // namespace quorvine::desktop
