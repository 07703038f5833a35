#include "scratch/linux/private_keyring.hpp"

#include "base/text.hpp"
#include "platform/run.hpp"

namespace quorvine::standin {
namespace {

constexpr std::string_view bus_configuration = R"(<busconfig>
  <type>session</type>
  <listen>{}</listen>
  <policy context="default">
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

void wait_until(std::string_view what, const std::function<bool()>& condition) {
    if (!eventually(condition))
        throw std::runtime_error(fmt::format("{} did not come up", what));
}

} // namespace

PrivateKeyring::PrivateKeyring() {
    const Path configuration = folder_.write("bus.conf", fmt::format(bus_configuration, bus_address()));
    bus_ = or_throw(
        platform::Child::start({"dbus-daemon", {"--nofork", "--config-file=" + to_utf8(configuration)}}));
    // The socket is named before the bus listens on it, and a keyring that cannot connect at its start goes
    // on running without the bus: only an answer from the bus shows that it takes connections.
    wait_until("the session bus", [&] { return bus_answers(); });

    // The daemon reads the password of its new keyring from standard input, which only a shell can give it.
    const std::string home = to_utf8(folder_.path());
    platform::Command daemon{
        "sh",
        {"-c", "exec gnome-keyring-daemon --foreground --unlock --components=secrets <password"},
        folder_.path(),
        environment()};
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR", "GNOME_KEYRING_CONTROL"})
        daemon.environment[variable] = home;
    folder_.write("password", "scratch");
    keyring_ = or_throw(platform::Child::start(daemon));
    wait_until("the keyring", [&] { return has_unlocked_keyring(); });
}

Environment PrivateKeyring::environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus_address()}};
}

std::string PrivateKeyring::bus_address() const {
    return "unix:path=" + to_utf8(folder_ / "bus");
}

bool PrivateKeyring::bus_answers() const {
    const platform::RunOutcome asked = or_throw(
        platform::run_command({.program = "dbus-send",
                               .arguments = {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                             "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"},
                               .environment = environment()}));
    return asked.exit_code == 0;
}

bool PrivateKeyring::has_unlocked_keyring() const {
    const platform::RunOutcome asked = or_throw(platform::run_command(
        {.program = "dbus-send",
         .arguments = {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                       "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties.Get",
                       "string:org.freedesktop.Secret.Collection", "string:Locked"},
         .environment = environment()}));
    return contains(asked.output, "boolean false");
}

} // namespace quorvine::standin
