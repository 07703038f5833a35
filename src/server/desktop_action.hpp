/*
 * Defines the orders that the dashboard can give the desktop application, as a variant of small
 * structs. One alternative, `Community`, wraps a whole `CommunityAction`, so both families arrive
 * through the same JSON union and are told apart after parsing.
 */
#pragma once

#include "core/recording_settings.hpp"
#include "records/ui_prefs.hpp"
#include "server/community_action.hpp"

namespace quorvine::server {

namespace action {

struct ChooseSaveDir {};

struct OpenSaveDir {};

struct SetRecordingSettings {
    core::RecordingSettings settings;
};
JSON_RECORD_FORM(SetRecordingSettings);

struct SetGuestTheme {
    records::DashboardTheme theme{};
};
JSON_RECORD_FORM(SetGuestTheme);

struct SetStorageLimit {
    std::uint32_t gb = 0;
};
JSON_RECORD_FORM(SetStorageLimit);

struct SetKillreelDiscord {
    bool enabled = false;
};
JSON_RECORD_FORM(SetKillreelDiscord);

struct CheckUpdate {};

struct InstallUpdate {};

struct Login {
    bool switch_account = false;
};
JSON_RECORD_FORM(Login);

struct CancelLogin {};

// Distinct from `community::Logout`, which can only arrive inside `Community`; the namespaces keep
// the two apart.
struct Logout {};

struct Unlink {
    bool delete_local_cache = false;
};
JSON_RECORD_FORM(Unlink);

struct RetryOnline {};

struct Community {
    /// Of the account scope that the dashboard last saw.
    std::uint64_t generation = 0;
    // Has its own tag under "type", inside the outer object whose tag is under "action".
    CommunityAction operation;
};
JSON_RECORD_FORM(Community);

using DesktopAction = std::variant<ChooseSaveDir, OpenSaveDir, SetRecordingSettings, SetGuestTheme,
                                   SetStorageLimit, SetKillreelDiscord, CheckUpdate, InstallUpdate, Login,
                                   CancelLogin, Logout, Unlink, RetryOnline, Community>;
JSON_UNION_FORM(DesktopAction);

} // namespace action

/// An order of the dashboard to the desktop application.
using action::DesktopAction;

} // namespace quorvine::server
