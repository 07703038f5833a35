/*
 * Finds what a recording should capture, asking the machine through `CaptureSystem`. A program's
 * name leads to its root process, that process to its largest visible window, and the window to a
 * capture target. Without a program name the target is the primary monitor.
 */
#include "recorder/capture_target.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace quorvine::recorder {
namespace {

using platform::ProcessEntry;
using platform::WindowEntry;

std::int64_t area_of(const WindowEntry& window) {
    return std::int64_t{window.size.width} * window.size.height;
}

} // namespace

std::optional<std::uint32_t> find_process_by_name(const CaptureSystem& system, std::string_view name) {
    // A failed listing counts as an empty one, so callers see "not found" rather than an error.
    std::vector<ProcessEntry> matches = system.list_processes().value_or(std::vector<ProcessEntry>{});
    std::erase_if(matches,
                  [&](const ProcessEntry& process) { return !eq_ignore_ascii_case(process.name, name); });
    for (const ProcessEntry& process : matches) {
        // The root is the match whose parent is not a match. With process 10 started by 4, and 20
        // started by 10, process 10 is chosen. Of several roots the first listed wins.
        if (std::ranges::find(matches, process.parent_id, &ProcessEntry::id) == matches.end())
            return process.id;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> resolve_process_source(const CaptureSystem& system, std::string_view source) {
    // The number is taken as given, without a check that such a process runs.
    if (const std::optional<std::string_view> id = strip_prefix(source, "pid:"))
        return parse_integer<std::uint32_t>(*id);
    return find_process_by_name(system, source);
}

std::optional<std::uintptr_t> find_main_window(const CaptureSystem& system, std::string_view process_name) {
    const std::optional<std::uint32_t> process = find_process_by_name(system, process_name);
    if (!process)
        return std::nullopt;
    std::vector<WindowEntry> windows = system.list_windows();
    // Windows of the program's child processes are dropped too, as only the root's id is compared.
    std::erase_if(
        windows, [&](const WindowEntry& window) { return window.process_id != *process || !window.visible; });
    if (windows.empty())
        return std::nullopt;
    return std::ranges::max_element(windows, {}, area_of)->handle;
}

Result<std::unique_ptr<platform::CaptureTarget>>
find_capture_target(const CaptureSystem& system, platform::CaptureDevice& device,
                    const std::optional<std::string>& window_process) {
    // Needed for the monitor as well as for a window, so it comes before the choice.
    TRY(device.enable_capture());
    if (!window_process)
        return device.primary_monitor().context("主モニター: ");
    const std::optional<std::uintptr_t> window = find_main_window(system, *window_process);
    if (!window)
        return fail(*window_process + " の窓が見つからない");
    return device.window(*window).context(*window_process + " の窓: ");
}

} // namespace quorvine::recorder
