#pragma once

#include "platform/child.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

/// One user's folders. Its instance and its game have names of their own, so that tests can run side by side
/// and beside a real installation.
class Profile {
public:
    Profile();

    /// A command that sees the profile's folders and `environment`.
    platform::Command command(const Path& program, std::vector<std::string> arguments = {}) const;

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

/// `quorvine-dev` in a profile, with no floor on free space and a quick turn unless the flags say otherwise.
/// It is killed with the object, and what it wrote to standard error is shown when the test has failed.
class RunningApp {
public:
    explicit RunningApp(const Profile& profile, const std::vector<std::string>& flags = {"--no-window"},
                        const Path& program = built_program("quorvine-dev"));
    ~RunningApp();

    platform::Child& process() { return process_; }
    bool is_running() { return !poll(); }
    /// What it has written so far.
    const std::string& output();
    const std::string& errors();

    /// Starts the program once more, which has to end by itself.
    void start_again(const std::vector<std::string>& more_flags = {}) const;
    /// Both give the exit code.
    int wait_for_exit();
    int quit();

private:
    std::optional<int> poll();

    platform::Command command_;
    platform::Child process_;
    std::string output_;
    std::string errors_;
};

} // namespace quorvine::test
