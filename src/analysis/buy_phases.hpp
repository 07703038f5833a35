#pragma once

#include "analysis/hud.hpp"
#include "records/rounds.hpp"

namespace quorvine::analysis {

/// A buy phase is a short count-down that is followed by the count-down of a round.
std::vector<records::BuyPhase> find_buy_phases(std::span<const HudSample> hud);

} // namespace quorvine::analysis
