#include "desktop/match_follower.hpp"

#include "platform/clock.hpp"

namespace quorvine::desktop {
namespace {

/// How long before we notice the game it may have begun its log.
constexpr std::chrono::seconds start_up_allowance(10);

/// Keeps the facts on the disk in case of a crash. Finalising writes them again. Content that the disk
/// refused never replaces the live record that is there, which a crash needs to close the recording.
void store_match(core::ActiveRecording& recording, const core::MatchMeta& match) {
    recording.meta.match = match;
    core::write_recording_meta(recording.paths.recording_json, recording.meta,
                               platform::RefusedContent::KeepsTheOldFile)
        .ignore();
}

} // namespace

void MatchFollower::follow(bool game_running, Instant now, core::EngineNotices& notices) {
    follow_process(game_running);
    if (detector_)
        follow_log(now, notices);
    if (const core::ActiveRecording* active = engine_.active();
        active && active->stop_at && now >= active->stop_at)
        engine_.stop_recording("試合終了");
}

void MatchFollower::follow_process(bool game_running) {
    // The log of a game that was there before us is its own, however old. A later game must not be
    // judged by the log of its previous run.
    const bool was_there_first = std::exchange(first_probe_, false);
    if (game_running && !detector_) {
        const std::optional<DateTime> not_before =
            was_there_first ? std::nullopt : std::optional(platform::utc_now() - start_up_allowance);
        detector_.emplace(log_path_, resume_point_, not_before);
    } else if (!game_running && detector_) {
        if (const std::optional<detector::LogResumePoint> point = detector_->resume_point())
            resume_point_ = point;
        detector_.reset();
        engine_.stop_recording("ゲーム終了");
    }
}

void MatchFollower::follow_log(Instant now, core::EngineNotices& notices) {
    const std::vector<detector::DetectorEvent> events = detector_->poll();
    if (const std::optional<core::MatchMeta> under_way = detector_->take_pending_start())
        start_recording(*under_way, true, notices);
    for (const detector::DetectorEvent& event : events)
        on_event(event, now, notices);

    core::ActiveRecording* active = engine_.active();
    const std::optional<core::MatchMeta> current = detector_->current_match();
    if (active && current && current->id == active->meta.match.id && *current != active->meta.match)
        store_match(*active, *current);
}

void MatchFollower::on_event(const detector::DetectorEvent& event, Instant now,
                             core::EngineNotices& notices) {
    using enum detector::DetectorEvent::Kind;
    core::ActiveRecording* active = engine_.active();
    switch (event.kind) {
    case MatchStarted:
        start_recording(event.match, false, notices);
        break;
    case EnteredGame:
        if (active)
            active->meta.match = event.match;
        break;
    case MatchEnded:
        if (active) {
            active->stop_at = now + post_match_tail_;
            store_match(*active, event.match);
        }
        break;
    case MatchAbandoned:
        break;
    case LogReset:
        engine_.stop_recording("ログが作り直された");
        break;
    }
}

void MatchFollower::start_recording(const core::MatchMeta& match, bool mid_match,
                                    core::EngineNotices& notices) {
    engine_.stop_recording("次の試合");
    engine_.start_recording(match, mid_match, notices);
}

} // namespace quorvine::desktop
