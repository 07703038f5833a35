#include "scratch/linux/virtual_display.hpp"

namespace quorvine::standin {

// The server picks a free number itself, and prints it once it accepts connections.
VirtualDisplay::VirtualDisplay(int width, int height)
    : server_({"Xvfb",
               {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                fmt::format("{}x{}x24", width, height)}},
              BackgroundProgram::Output::Capture),
      name_(":" + server_.first_line()) {}

} // namespace quorvine::standin
