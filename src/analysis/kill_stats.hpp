#pragma once

#include "records/kills.hpp"

#include <span>
#include <vector>

namespace quorvine::analysis {

/// Clips and statistics have to agree on what a multikill is.
inline constexpr double burst_gap_sec = 10.0;

/// Kills in ascending time; never empty.
using KillBurst = std::vector<records::Event>;

/// A kill joins the burst of the kill before it when it follows within `gap_sec`.
std::vector<KillBurst> group_kill_bursts(std::span<const records::Event> events,
                                         double gap_sec = burst_gap_sec);

records::Stats compute_kill_stats(std::span<const records::Event> events, double gap_sec = burst_gap_sec);

} // namespace quorvine::analysis
