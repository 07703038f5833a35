#pragma once

#include "analysis/ocr.hpp"

namespace quorvine::analysis {

/// A timer above this is a running round, never a buy phase.
inline constexpr std::uint32_t longest_buy_phase_sec = 45;

struct HudSample {
    double t = 0;
    /// Seconds left.
    std::optional<std::uint32_t> timer;
    std::optional<std::uint32_t> ally;
    std::optional<std::uint32_t> enemy;
    /// "attack" or "defense".
    std::optional<std::string> side;

    bool may_be_buy_phase() const { return timer && *timer <= longest_buy_phase_sec; }
};

/// Reads the timer and, only where that may be a buy phase's, the scores and the side.
HudSample read_hud(const VideoFrame& frame, OcrEngines& engines);

} // namespace quorvine::analysis
