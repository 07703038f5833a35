#pragma once

#include "records/rounds.hpp"

#include <span>

namespace quorvine::analysis {

/// No later score tells how the last round ended, but the winner of a match has won its last round.
void settle_last_round(std::span<records::Round> rounds, const std::optional<std::string>& outcome);

/// Nothing without rounds.
std::optional<records::RoundSummary> summarize_rounds(std::span<const records::Round> rounds);

} // namespace quorvine::analysis
