/*
 * Finds a process by name, ignoring ASCII case, and lets a probe remember the entry it found.
 */
#include "core/game_process.hpp"

#include "base/text.hpp"

namespace quorvine::core {
namespace {

std::optional<platform::ProcessEntry> find_process(std::string_view name) {
    if (const Result<std::vector<platform::ProcessEntry>> processes = platform::list_processes())
        for (const platform::ProcessEntry& process : *processes)
            if (eq_ignore_ascii_case(process.name, name))
                return process;
    return std::nullopt;
}

} // namespace

bool is_game_running(std::string_view process_name) {
    return find_process(process_name).has_value();
}

bool GameProbe::is_running() {
    // A remembered process that has ended is searched for by name again, so a restarted game is
    // found and a closed one clears `found_`.
    if (!found_ || !platform::is_still_running(*found_))
        found_ = find_process(process_name_);
    return found_.has_value();
}

} // namespace quorvine::core
