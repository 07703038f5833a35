#include "core/game_process.hpp"

#include "base/text.hpp"
#include "platform/process.hpp"

#include <algorithm>

namespace quorvine::core {

bool is_game_running(std::string_view process_name) {
    const Result<std::vector<platform::ProcessEntry>> processes = platform::list_processes();
    return processes && std::ranges::any_of(*processes, [&](const platform::ProcessEntry& process) {
               return equals_ignoring_case(process.name, process_name);
           });
}

} // namespace quorvine::core
