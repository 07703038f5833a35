/*
 * Translates the game process and its log into calls on the recording engine. Each call of follow
 * first creates or drops the detector, then handles the log's events, and last stops a recording
 * whose stop_at has passed.
 */
#pragma once

#include "core/recording_engine.hpp"
#include "detector/detector.hpp"

namespace quorvine::desktop {

/// Starts and stops the engine's recordings as the game and its matches come and go.
class MatchFollower {
public:
    using Instant = std::chrono::steady_clock::time_point;

    MatchFollower(core::RecordingEngine& engine, Path log_path, std::chrono::milliseconds post_match_tail)
        : engine_(engine), log_path_(std::move(log_path)), post_match_tail_(post_match_tail) {}

    void follow(bool game_running, Instant now, core::EngineNotices& notices);

    bool sees_game() const { return detector_.has_value(); }

private:
    void follow_process(bool game_running);
    void follow_log(Instant now, core::EngineNotices& notices);
    void on_event(const detector::DetectorEvent& event, Instant now, core::EngineNotices& notices);
    void start_recording(const core::MatchMeta& match, bool mid_match, core::EngineNotices& notices);

    core::RecordingEngine& engine_;
    Path log_path_;
    // Added to the time at which the end of a match is seen: with 15 s, an end at 100 s stops the
    // recording at the first follow from 115 s on.
    std::chrono::milliseconds post_match_tail_;
    // Present from the turn that finds the game running to the turn that finds it gone; follow_log
    // needs it.
    std::optional<detector::Detector> detector_;
    // Saved from the detector before it is dropped, and handed to the next one.
    std::optional<detector::LogResumePoint> resume_point_;
    // Cleared by the first probe, whether or not the game is running.
    bool first_probe_ = true;
};

} // namespace quorvine::desktop
