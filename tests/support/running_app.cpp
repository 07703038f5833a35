#include "support/running_app.hpp"

#include "base/log.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

platform::Command with_flags(platform::Command command, const std::vector<std::string>& flags) {
    command.arguments.insert(command.arguments.end(), flags.begin(), flags.end());
    return command;
}

platform::Command app_command(const Profile& profile, const Path& program) {
    return profile.command(program, {"--instance", profile.instance, "--game-process", profile.game_process,
                                     "--free-space-floor", "0", "--turn-ms", "50"});
}

} // namespace

Profile::Profile()
    : instance(file_name_of(folder.path())),
      game_process("game-" + instance + ".exe"),
      environment{{"APPDATA", to_utf8(folder / "roaming")},
                  {"LOCALAPPDATA", to_utf8(folder / "local")},
                  {"USERPROFILE", to_utf8(folder / "home")},
                  {"XDG_CACHE_HOME", to_utf8(folder / "toolkit")},
                  {"XDG_CONFIG_HOME", to_utf8(folder / "toolkit")},
                  {"XDG_DATA_HOME", to_utf8(folder / "toolkit")},
                  {"GSETTINGS_BACKEND", "memory"},
                  {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}} {
    must(platform::create_folders(game_log().parent_path()));
}

platform::Command Profile::command(const Path& program, std::vector<std::string> arguments) const {
    return {.program = program, .arguments = std::move(arguments), .environment = environment};
}

void Profile::write_config(json::Object members) const {
    members.emplace("save_dir", to_utf8(save_dir()));
    must(platform::create_folders(config_file().parent_path()));
    must(platform::write_file(config_file(), json::to_pretty(json::Value(std::move(members)))));
}

void Profile::append_to_game_log(std::string_view lines) const {
    must(platform::write_file(game_log(), lines, platform::OpenMode::Append));
}

RunningApp::RunningApp(const Profile& profile, const std::vector<std::string>& flags, const Path& program)
    : command_(with_flags(app_command(profile, program), flags)),
      process_(must(platform::Child::start(command_, platform::Child::Output::Capture))) {}

RunningApp::~RunningApp() {
    if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0)
        log_line("quorvine-dev wrote:\n{}", errors());
}

const std::string& RunningApp::output() {
    poll();
    return output_;
}

const std::string& RunningApp::errors() {
    poll();
    return errors_;
}

void RunningApp::start_again(const std::vector<std::string>& more_flags) const {
    const platform::RunOutcome outcome = must(
        platform::run_command(with_flags(command_, more_flags), {.time_limit = std::chrono::minutes(2)}));
    EXPECT_TRUE(outcome.succeeded()) << outcome.errors;
}

int RunningApp::wait_for_exit() {
    if (!eventually([this] { return !is_running(); }))
        throw std::runtime_error("quorvine-dev did not end");
    return poll().value();
}

int RunningApp::quit() {
    start_again({"--quit"});
    return wait_for_exit();
}

std::optional<int> RunningApp::poll() {
    return process_.wait_for({}, [this](platform::Stream stream, std::string_view bytes) {
        (stream == platform::Stream::Output ? output_ : errors_) += bytes;
    });
}

} // namespace quorvine::test
