#pragma once

#include "desktop/app_config.hpp"

#include <future>
#include <variant>

namespace quorvine::desktop {

struct SetSaveDir {
    Path path;
};

struct SetRecordingSettings {
    core::RecordingSettings settings;
};

struct SetGuestTheme {
    records::DashboardTheme theme;
};

struct SetStorageLimit {
    std::uint32_t gb;
};

struct SetKillreelDiscord {
    bool enabled;
};

using SettingChange =
    std::variant<SetSaveDir, SetRecordingSettings, SetGuestTheme, SetStorageLimit, SetKillreelDiscord>;

struct ChangeRequest {
    SettingChange change;
    /// Kept once the status shows the change; an error is a sentence for the user. The promise is broken
    /// when the application quits first.
    std::promise<Result<void>> reply;
};

struct Quit {};

using ControllerCommand = std::variant<ChangeRequest, Quit>;

} // namespace quorvine::desktop
