/*
 * Gives the JSON form of the orders to the desktop application, with the tag under "action". The
 * tags follow the order of the alternatives of `DesktopAction`.
 */
#include "server/desktop_action.hpp"

#include "json/table.hpp"

namespace quorvine::server::action {

// `Login` names its key by hand, since "switch" is a C++ keyword and cannot name the member.
JSON_RECORD(SetRecordingSettings, JSON_FIELD(settings))
JSON_RECORD(SetGuestTheme, JSON_FIELD(theme))
JSON_RECORD(SetStorageLimit, JSON_FIELD(gb))
JSON_RECORD(SetKillreelDiscord, JSON_FIELD(enabled))
JSON_RECORD(Login, json::field<&Login::switch_account>("switch"))
JSON_RECORD(Unlink, JSON_FIELD(delete_local_cache))
JSON_RECORD(Community, JSON_FIELD(generation), JSON_FIELD(operation))

JSON_UNION(DesktopAction, "action", "choose_save_dir", "open_save_dir", "set_recording_settings",
           "set_guest_theme", "set_storage_limit", "set_killreel_discord", "check_update", "install_update",
           "login", "cancel_login", "logout", "unlink", "retry_online", "community")

} // namespace quorvine::server::action
