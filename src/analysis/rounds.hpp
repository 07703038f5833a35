#pragma once

#include "analysis/hud.hpp"
#include "analysis/killfeed.hpp"
#include "records/rounds.hpp"

namespace quorvine::analysis {

struct RoundTimeline {
    std::vector<records::Round> rounds;
    /// May outnumber the rounds, since rounds with the same scores are merged.
    std::vector<records::BuyPhase> buy_phases;
};

/// Empty with fewer than two buy phases, as in a mode without rounds. Every list is in time order.
RoundTimeline build_rounds(std::span<const HudSample> hud, std::span<const KillfeedSample> feed,
                           std::span<const records::Event> events);

} // namespace quorvine::analysis
