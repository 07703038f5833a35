#pragma once

#include "records/rounds.hpp"

#include <vector>

namespace quorvine::analysis {

/// Mends misread scores, merges rounds that were seen twice, numbers the rest, and tells from the
/// scores who won each round but the last.
void reconcile_scores(std::vector<records::Round>& rounds);

} // namespace quorvine::analysis
