#pragma once

#include "account/mode_filter.hpp"
#include "desktop/app_config.hpp"

namespace quorvine::desktop {

/// The figures of the dashboard's storage panel.
struct StorageUi {
    std::uint32_t limit_gb = 0;
    /// Nothing when the library has to be measured again.
    std::optional<std::uint64_t> used_bytes;
    /// The recordings that are not finalised yet.
    std::uint64_t active_bytes = 0;
    std::optional<std::uint64_t> free_bytes;
    std::optional<std::string> warning;
    std::optional<std::string> cleanup_problem;
    std::uint64_t mode_filter_retained_count = 0;
    std::vector<std::string> mode_filter_retry_errors;
    /// Grows whenever recordings are removed in the background.
    std::uint64_t revision = 0;

    // The rest is not part of the JSON form.

    /// The generation of the account scope for which the mode filter's figures hold.
    std::optional<std::uint64_t> mode_filter_generation;
    /// Grows with every change that a measurement under way may have missed.
    std::uint64_t change_count = 0;

    void show_mode_filter(const account::AccountModeFilterSummary& summary);
};
JSON_RECORD_FORM(StorageUi);

struct DesktopStatus {
    bool game_running = false;
    bool recording = false;
    /// Stopped recordings whose files are not finalised yet.
    std::uint64_t finishing = 0;
    std::string save_dir;
    core::RecordingSettings settings;
    StorageUi storage;
    bool killreel_discord = true;
    std::optional<std::string> ffmpeg_note;
    /// The latest few, newest first.
    std::vector<std::string> warnings;
    bool quitting = false;

    // The rest is not part of the JSON form.

    bool av1_available = false;
    records::DashboardTheme guest_theme = records::DashboardTheme::Dark;

    void show_config(const AppConfig& config);
};
JSON_RECORD_FORM(DesktopStatus);

} // namespace quorvine::desktop
