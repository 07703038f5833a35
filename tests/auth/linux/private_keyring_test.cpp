#include "base/text.hpp"
#include "platform/folders.hpp"
#include "platform/run.hpp"
#include "scratch/linux/private_keyring.hpp"
#include "support/linux/environment.hpp"
#include "support/testing.hpp"

#include <sys/stat.h>

namespace quorvine::standin {
namespace {

using test::must;

std::string program_on_path(std::string_view name) {
    const platform::RunOutcome found = must(
        platform::run_command({.program = "sh", .arguments = {"-c", fmt::format("command -v {}", name)}}));
    EXPECT_EQ(found.exit_code, 0) << name << " is not installed";
    return std::string(trim(found.output));
}

// A bus's socket can be named before the bus takes connections on it. A keyring that meets it then
// fails to reach the bus and goes on running without ever serving its secrets.
TEST(PrivateKeyring, ComesUpWhenTheBusNamesItsSocketBeforeItListens) {
    const std::string bus = program_on_path("dbus-daemon");
    const test::ScratchFolder programs;
    const Path early_name = programs.write("dbus-daemon", fmt::format(R"(#!/bin/sh
socket=$(sed -n 's|.*<listen>unix:path=\(.*\)</listen>.*|\1|p' "${{2#--config-file=}}")
: >"$socket"
sleep 2
rm "$socket"
exec {} "$@"
)",
                                                                      bus));
    ASSERT_EQ(::chmod(early_name.c_str(), 0755), 0);
    const test::ScopedEnvironment path(
        {{"PATH", to_utf8(programs.path()) + ":" + platform::environment_variable("PATH").value_or("")}});

    const PrivateKeyring keyring;
    const platform::RunOutcome listed =
        must(platform::run_command({.program = "dbus-send",
                                    .arguments = {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"},
                                    .environment = keyring.environment()}));
    EXPECT_THAT(listed.output, testing::HasSubstr("org.freedesktop.secrets"));
}

} // namespace
} // namespace quorvine::standin
