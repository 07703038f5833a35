#include "scratch/linux/virtual_display.hpp"

namespace quorvine::standin {
namespace {

platform::Command server_command(int width, int height, VirtualDisplay::Kind kind) {
    std::vector<std::string> arguments{"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen"};
    if (kind == VirtualDisplay::Kind::Hidden)
        arguments.insert(arguments.end(), {"0", fmt::format("{}x{}x24", width, height)});
    else
        arguments.insert(arguments.end(), {fmt::format("{}x{}", width, height), "-title", "Kivra"});
    return {kind == VirtualDisplay::Kind::Hidden ? "Xvfb" : "Xephyr", std::move(arguments)};
}

} // namespace

// The server picks a free number itself, and prints it once it accepts connections.
VirtualDisplay::VirtualDisplay(int width, int height, Kind kind)
    : server_(server_command(width, height, kind), BackgroundProgram::Output::Capture),
      name_(":" + server_.first_line()) {}

} // namespace quorvine::standin
