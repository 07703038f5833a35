#pragma once

#include "desktop/options.hpp"

namespace quorvine::desktop {

/// Runs the application on the main thread and then ends the process, without waiting for any other thread.
/// When an instance runs already, it only hands the arguments over.
[[noreturn]] void run_application(const Options& options, const std::vector<std::string>& arguments);

} // namespace quorvine::desktop
