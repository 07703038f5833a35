#pragma once

#include "analysis/scan_error.hpp"
#include "base/cancel.hpp"
#include "base/path.hpp"
#include "records/rounds.hpp"

namespace quorvine::analysis {

/// What the last seconds of a recording show. The scoreboard is read only for a non-empty `player_name`.
Result<records::ResultRead, ScanError> read_match_result(const Path& path, std::string_view player_name,
                                                         const CancelCheck& cancel);

} // namespace quorvine::analysis
