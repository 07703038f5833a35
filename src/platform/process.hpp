#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <vector>

namespace quorvine::platform {

struct ProcessEntry {
    std::uint32_t id = 0;
    std::uint32_t parent_id = 0;
    /// The executable's file name.
    std::string name;
};

Result<std::vector<ProcessEntry>> list_processes();
/// Whether a process that was listed still would be.
bool is_still_running(const ProcessEntry& process);
std::uint32_t current_process_id();

/// The first call of every `main`. Makes the process-wide settings that the seams rely on and gives
/// the arguments in UTF-8, without the program's name.
std::vector<std::string> start_process(int argc, char** argv);

/// Ends the process at once, without running destructors or waiting for any thread.
[[noreturn]] void exit_process(int code);

} // namespace quorvine::platform
