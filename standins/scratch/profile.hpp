#pragma once

#include "platform/child.hpp"
#include "platform/folders.hpp"
#include "scratch/scratch_folder.hpp"
#include "json/value.hpp"

#include <map>

namespace quorvine::standin {

/// One user's folders. Its instance and its game have names of their own, so that several can run side by
/// side and beside a real installation.
class Profile {
public:
    Profile() : Profile(platform::temporary_folder()) {}
    /// With its folders in `parent`, such as a file system that the test mounted.
    explicit Profile(const Path& parent);

    /// A command that sees the profile's folders and `environment`.
    platform::Command command(const Path& program, std::vector<std::string> arguments = {}) const;
    /// The application in this profile, with no floor on free space and a quick turn unless `flags`
    /// say otherwise.
    platform::Command app_command(const Path& program, const std::vector<std::string>& flags) const;

    Path save_dir() const { return folder / "home/Videos/quorvine"; }
    Path config_file() const { return folder / "roaming/quorvine/config.json"; }
    Path data_folder() const { return folder / "local/quorvine"; }
    Path game_log() const { return folder / "local/VALORANT/Saved/Logs/ShooterGame.log"; }

    /// With `save_dir()`, unless the members name another.
    void write_config(json::Object members) const;
    void append_to_game_log(std::string_view lines) const;

    ScratchFolder folder;
    std::string instance;
    std::string game_process;
    std::map<std::string, std::string> environment;
};

} // namespace quorvine::standin
