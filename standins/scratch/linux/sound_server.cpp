/*
 * Runs a PulseAudio server whose socket, cookie and log lie in a scratch folder. The constructor
 * starts it, polls until it takes a command through pactl, and sets the default sink and source;
 * clients reach it through the variables of environment().
 */
#include "scratch/linux/sound_server.hpp"

#include "platform/files.hpp"
#include "platform/run.hpp"

namespace quorvine::standin {
namespace {

/// With rewinds, an idle sink would keep a new program waiting for up to two seconds.
std::string null_sink(std::string_view name) {
    return fmt::format("--load=module-null-sink sink_name={} rate=48000 norewinds=1", name);
}

} // namespace

// server_command() already uses folder_, so folder_ has to stay declared before server_.
SoundServer::SoundServer() : server_(server_command()) {
    const auto is_ready = [&] {
        // Waits for no time, only to see whether the server has ended. Throwing leaves the polling
        // at once, with the log as the reason, instead of running into its limit.
        if (server_.child().wait_for({}))
            throw std::runtime_error("pulseaudio ended: " +
                                     platform::read_file(folder_ / "log").value_or("no log"));
        // pactl is run only once the socket exists. Setting the default sink is both the test for
        // an answer and part of the setup.
        return platform::path_exists(folder_ / "socket") && control({"set-default-sink", "speakers"});
    };
    // A sink's monitor is a source that carries what is played into the sink.
    if (!eventually(is_ready) || !control({"set-default-source", fmt::format("{}.monitor", microphone_sink)}))
        throw std::runtime_error("pulseaudio does not answer");
}

Environment SoundServer::environment() const {
    return {{"PULSE_SERVER", "unix:" + to_utf8(folder_ / "socket")},
            {"PULSE_COOKIE", to_utf8(folder_ / "cookie")}};
}

platform::Command SoundServer::server_command() const {
    const std::string folder = to_utf8(folder_.path());
    return {.program = "pulseaudio",
            .arguments = {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--realtime=no",
                          fmt::format("--log-target=file:{}/log", folder), null_sink("speakers"),
                          null_sink(microphone_sink),
                          fmt::format("--load=module-native-protocol-unix socket={}/socket auth-anonymous=1",
                                      folder)},
            .environment = {{"HOME", folder},
                            {"XDG_CONFIG_HOME", folder},
                            {"XDG_RUNTIME_DIR", folder},
                            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}};
}

bool SoundServer::control(std::vector<std::string> arguments) const {
    // Throws when pactl cannot be run at all, but gives false when pactl itself reports a failure.
    return or_throw(platform::run_command({"pactl", std::move(arguments), {}, environment()})).succeeded();
}

} // namespace quorvine::standin
