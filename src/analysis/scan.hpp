#pragma once

#include "analysis/scan_error.hpp"
#include "base/cancel.hpp"
#include "base/path.hpp"
#include "records/kills.hpp"
#include "records/rounds.hpp"

#include <vector>

namespace quorvine::analysis {

class OcrEngines;

struct VideoScan {
    /// Sorted by time.
    std::vector<records::Event> events;
    std::vector<records::Round> rounds;
    std::vector<records::BuyPhase> buy_phases;
};

/// Reads the kill feed and the HUD from the first frame to the last, on the calling thread.
Result<VideoScan, ScanError> scan_recording(const Path& path, const CancelCheck& cancel);
/// With the given engines in place of the system's.
Result<VideoScan, ScanError> scan_recording(const Path& path, OcrEngines& engines, const CancelCheck& cancel);

} // namespace quorvine::analysis
