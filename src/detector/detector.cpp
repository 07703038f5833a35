/*
 * Feeds new log lines to the state machine and holds back its events until the old lines have been
 * replayed.
 */
#include "detector/detector.hpp"

#include "platform/folders.hpp"

namespace quorvine::detector {

Path default_game_log_path() {
    return platform::local_data_folder() / "VALORANT" / "Saved" / "Logs" / "ShooterGame.log";
}

std::vector<DetectorEvent> Detector::poll() {
    std::vector<DetectorEvent> events;
    // The first log is no reset. A later one makes the old match state void and is reported from
    // its first line.
    if (tail_.look_at_path() && tail_.files_opened() > 1) {
        machine_ = {};
        pending_start_.reset();
        live_ = true;
        events.push_back({DetectorEvent::Kind::LogReset});
    }

    const bool at_end = tail_.read_new_log_lines([&](std::string_view line) { machine_.step(line, events); });
    if (live_)
        return events;

    const bool is_replayed = tail_.state() == LogTailState::Reading && at_end;
    const bool has_no_log = tail_.files_opened() == 0 && tail_.state() != LogTailState::Failed;
    live_ = is_replayed || has_no_log;
    // live_ has to be set first, since current_match gives nothing before that.
    pending_start_ = current_match();
    return {};
}

} // namespace quorvine::detector
