/*
 * Loads, checks and saves the app's settings as a JSON file. Reading is lenient and falls back on
 * defaults, while the apply functions refuse bad values and report errors. Each of them goes
 * through ConfigFile::change, which writes the file before it touches the settings in memory.
 */
#include "desktop/app_config.hpp"

#include "base/utf8.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "json/table.hpp"

namespace quorvine::desktop {
namespace {

constexpr std::string_view settings_not_saved = "設定を保存できません: ";

bool is_valid_storage_limit(std::uint64_t gb) {
    return gb >= 1 && gb <= max_storage_limit_gb;
}

struct PathText {
    static void read(json::Reader& reader, Path& path) { path = to_path(reader.text()); }
    static void write(json::Writer& writer, const Path& path) { writer.text(to_utf8(path)); }
};

// Only reading is replaced; writing comes from the base codec.
struct LenientSettings : json::Codec<core::RecordingSettings> {
    static void read(json::Reader& reader, core::RecordingSettings& settings) {
        settings = core::read_recording_settings_lenient(reader.value());
    }
};

struct LenientStorageLimit : json::Codec<std::uint32_t> {
    static void read(json::Reader& reader, std::uint32_t& limit) {
        // The range is checked in 64 bits before narrowing, as 4294967297 would otherwise shrink
        // to 1 and pass. Whatever is not an unsigned number becomes 0, which is out of range and
        // gives the default.
        const std::uint64_t gb = reader.value().as_u64().value_or(0);
        limit = is_valid_storage_limit(gb) ? static_cast<std::uint32_t>(gb) : default_storage_limit_gb;
    }
};

/// On both systems a name may hold what no Unicode text can.
bool survives_as_text(const Path& path) {
    // Converting there and back must yield the same path, or the next start would load a different
    // folder than the one chosen.
    const std::string text = to_utf8(path);
    return is_valid_utf8(text) && to_path(text) == path;
}

} // namespace

// save_dir is the only field without or_default; its default folder comes from load_config.
JSON_RECORD(AppConfig, JSON_FIELD(save_dir, PathText), JSON_FIELD(recording, LenientSettings).or_default(),
            JSON_FIELD(guest_theme).or_default(),
            JSON_FIELD(storage_limit_gb, LenientStorageLimit).or_default(),
            JSON_FIELD(killreel_discord).or_default())

Path config_path() {
    return platform::roaming_data_folder() / "quorvine" / "config.json";
}

AppConfig load_config(const Path& path, bool av1_available) {
    const AppConfig defaults{.save_dir = platform::home_folder() / "Videos" / "quorvine"};
    // A file that is missing, unreadable or not parseable gives the defaults as a whole, without
    // an error.
    AppConfig config = json::parse<AppConfig>(platform::read_file(path).value_or("")).value_or(defaults);
    // This changes only the loaded settings; the file is not rewritten here.
    if (!av1_available)
        config.recording.codec = core::RecordingCodec::H264;
    return config;
}

Result<void> save_config(const AppConfig& config, const Path& path) {
    if (path.has_parent_path())
        TRY(platform::create_folders(path.parent_path()));
    // Checked before the write, so a refused folder leaves the existing file as it was.
    if (!survives_as_text(config.save_dir))
        return fail("path contains invalid UTF-8 characters", ErrorKind::InvalidData);
    // Content that the disk refused keeps the old settings, in memory as on the disk, and the order fails.
    return platform::write_file_atomically(path, with_extension(path, "json.tmp"), json::to_pretty(config));
}

template <class T>
Result<void> ConfigFile::change(T AppConfig::*setting, const T& value) {
    // An unchanged value costs no disk write and cannot fail.
    if (config_.*setting == value)
        return {};
    AppConfig changed = config_;
    changed.*setting = value;
    // On an error this returns before config_ is assigned, so memory never runs ahead of the file.
    TRY(save_config(changed, path_));
    config_ = std::move(changed);
    return {};
}

Result<void> ConfigFile::apply_save_dir(const Path& save_dir) {
    return change(&AppConfig::save_dir, save_dir).context(settings_not_saved);
}

Result<void> ConfigFile::apply_recording_settings(const core::RecordingSettings& settings,
                                                  bool av1_available) {
    // Validation comes first and its error goes out without the prefix about saving.
    TRY(core::validate_recording_settings(settings, av1_available));
    return change(&AppConfig::recording, settings).context(settings_not_saved);
}

Result<void> ConfigFile::apply_guest_theme(records::DashboardTheme theme) {
    return change(&AppConfig::guest_theme, theme).context("画面の色を保存できません: ");
}

Result<void> ConfigFile::apply_storage_limit(std::uint32_t gb) {
    // A bad limit is refused here, whereas one read from the file is replaced by the default.
    if (!is_valid_storage_limit(gb))
        return fail(fmt::format("上限は 1〜{} GB の整数で指定してください。", max_storage_limit_gb));
    return change(&AppConfig::storage_limit_gb, gb).context("上限を保存できません: ");
}

Result<void> ConfigFile::apply_killreel_discord(bool enabled) {
    return change(&AppConfig::killreel_discord, enabled).context(settings_not_saved);
}

} // namespace quorvine::desktop
