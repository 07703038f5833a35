/*
 * Defines which status fields go into JSON, and copies the configuration and the mode filter's
 * figures into the status. The show methods take no lock, so whoever calls them on the shared
 * status has to hold it.
 */
#include "desktop/status.hpp"

#include "json/table.hpp"

namespace quorvine::desktop {

// change_count and mode_filter_generation are not listed; the former serves the library's worker.
JSON_RECORD(StorageUi, JSON_FIELD(limit_gb), JSON_FIELD(used_bytes), JSON_FIELD(active_bytes),
            JSON_FIELD(free_bytes), JSON_FIELD(warning), JSON_FIELD(cleanup_problem),
            JSON_FIELD(mode_filter_retained_count), JSON_FIELD(mode_filter_retry_errors),
            JSON_FIELD(revision))

JSON_RECORD(DesktopStatus, JSON_FIELD(game_running), JSON_FIELD(recording), JSON_FIELD(finishing),
            JSON_FIELD(save_dir), JSON_FIELD(settings), JSON_FIELD(storage), JSON_FIELD(killreel_discord),
            JSON_FIELD(ffmpeg_note), JSON_FIELD(warnings), JSON_FIELD(quitting))

void StorageUi::show_mode_filter(const account::AccountModeFilterSummary& summary) {
    mode_filter_generation = summary.generation;
    mode_filter_retained_count = summary.retained_count;
    mode_filter_retry_errors = summary.retry_errors;
}

// Leaves the measured storage figures alone. A new save folder or limit makes a running library
// pass stop at its next check.
void DesktopStatus::show_config(const AppConfig& config) {
    save_dir = to_utf8(config.save_dir);
    settings = config.recording;
    storage.limit_gb = config.storage_limit_gb;
    killreel_discord = config.killreel_discord;
    guest_theme = config.guest_theme;
}

} // namespace quorvine::desktop
