#pragma once

#include "base/cancel.hpp"
#include "recorder/capture_config.hpp"
#include "recorder/capture_outcome.hpp"
#include "recorder/capture_system.hpp"

namespace quorvine::recorder {

/// One whole recording, on the calling thread. What was written before a failure is kept and closed.
CaptureOutcome recorder_worker(const CaptureConfig& config, const CaptureSystem& system,
                               const CancelCheck& is_stop_requested);

} // namespace quorvine::recorder
