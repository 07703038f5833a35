#pragma once

#include "base/path.hpp"
#include "core/recording_settings.hpp"
#include "records/ui_prefs.hpp"

namespace quorvine::desktop {

inline constexpr std::uint32_t default_storage_limit_gb = 200;
inline constexpr std::uint32_t max_storage_limit_gb = 100'000;

/// The user's settings.
struct AppConfig {
    Path save_dir;
    core::RecordingSettings recording = core::default_recording_settings();
    records::DashboardTheme guest_theme = records::DashboardTheme::Dark;
    /// Of 10^9 bytes.
    std::uint32_t storage_limit_gb = default_storage_limit_gb;
    /// Whether killreels carry the voice chat.
    bool killreel_discord = true;

    bool operator==(const AppConfig&) const = default;
};
JSON_RECORD_FORM(AppConfig);

Path config_path();

/// A file that is missing or damaged gives the defaults, and is left as it is.
AppConfig load_config(const Path& path, bool av1_available);
Result<void> save_config(const AppConfig& config, const Path& path);

/// The settings in force, which change only once their file has. Errors are sentences for the user.
class ConfigFile {
public:
    ConfigFile(Path path, AppConfig config) : path_(std::move(path)), config_(std::move(config)) {}

    const AppConfig& config() const { return config_; }

    Result<void> apply_save_dir(const Path& save_dir);
    Result<void> apply_recording_settings(const core::RecordingSettings& settings, bool av1_available);
    Result<void> apply_guest_theme(records::DashboardTheme theme);
    Result<void> apply_storage_limit(std::uint32_t gb);
    Result<void> apply_killreel_discord(bool enabled);

private:
    template <class T>
    Result<void> change(T AppConfig::*setting, const T& value);

    Path path_;
    AppConfig config_;
};

} // namespace quorvine::desktop
