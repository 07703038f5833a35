#pragma once

#include "detector/log_tail.hpp"
#include "detector/machine.hpp"

namespace quorvine::detector {

Path default_game_log_path();

/// Follows the game's log for one run of the game. What is in the log already is replayed
/// silently, only to learn whether a match is open; after that the detector is live.
class Detector {
public:
    explicit Detector(Path log_path, std::optional<LogResumePoint> resume = {},
                      std::optional<DateTime> not_before = {})
        : tail_(std::move(log_path), resume, not_before) {}

    std::vector<DetectorEvent> poll();

    /// Gives, once, the match that was open when the replay ended.
    std::optional<core::MatchMeta> take_pending_start() {
        return std::exchange(pending_start_, std::nullopt);
    }

    bool is_live() const { return live_; }
    std::optional<core::MatchMeta> current_match() const {
        return live_ ? machine_.current_match() : std::nullopt;
    }
    /// For the next detector, so that it does not read the same log again.
    std::optional<LogResumePoint> resume_point() const { return tail_.resume_point(); }

private:
    LogTail tail_;
    DetectorMachine machine_;
    std::optional<core::MatchMeta> pending_start_;
    bool live_ = false;
};

} // namespace quorvine::detector
