/*
 * Lays out one user's folders inside a scratch folder and points programs at them through
 * environment variables. The folder's random name also serves as the instance and as part of the
 * game's process name, and app_command() hands both to the application.
 */
#include "scratch/profile.hpp"

#include "platform/files.hpp"
#include "json/json.hpp"

namespace quorvine::standin {

// Each of these members is built from the ones before it, so their order in the class matters.
Profile::Profile(const Path& parent)
    : folder(parent),
      instance(file_name_of(folder.path())),
      game_process("game-" + instance + ".exe"),
      environment{{"APPDATA", to_utf8(folder / "roaming")},
                  {"LOCALAPPDATA", to_utf8(folder / "local")},
                  {"USERPROFILE", to_utf8(folder / "home")},
                  {"XDG_CACHE_HOME", to_utf8(folder / "toolkit")},
                  {"XDG_CONFIG_HOME", to_utf8(folder / "toolkit")},
                  {"XDG_DATA_HOME", to_utf8(folder / "toolkit")},
                  {"GSETTINGS_BACKEND", "memory"},
                  {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}} {
    // Appending to the log creates no folders, so its folder has to exist from the start.
    or_throw(platform::create_folders(game_log().parent_path()));
}

platform::Command Profile::command(const Path& program, std::vector<std::string> arguments) const {
    return {.program = program, .arguments = std::move(arguments), .environment = environment};
}

platform::Command Profile::app_command(const Path& program, const std::vector<std::string>& flags) const {
    platform::Command app = command(program, {"--instance", instance, "--game-process", game_process,
                                              "--free-space-floor", "0", "--turn-ms", "50"});
    // The flags go last, so a repeated option comes after its default.
    app.arguments.insert(app.arguments.end(), flags.begin(), flags.end());
    return app;
}

void Profile::write_config(json::Object members) const {
    // emplace leaves a "save_dir" that the caller has given as it is.
    members.emplace("save_dir", to_utf8(save_dir()));
    or_throw(platform::create_folders(config_file().parent_path()));
    or_throw(platform::write_file(config_file(), json::to_pretty(json::Value(std::move(members)))));
}

void Profile::append_to_game_log(std::string_view lines) const {
    or_throw(platform::write_file(game_log(), lines, platform::OpenMode::Append));
}

} // namespace quorvine::standin
