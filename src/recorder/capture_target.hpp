#pragma once

#include "recorder/capture_system.hpp"

namespace quorvine::recorder {

/// Of a program that runs as several processes of one name, the one that started the others.
std::optional<std::uint32_t> find_process_by_name(const CaptureSystem& system, std::string_view name);

/// "pid:" and a number, or an executable's name.
std::optional<std::uint32_t> resolve_process_source(const CaptureSystem& system, std::string_view source);

/// The largest visible window of the program.
std::optional<std::uintptr_t> find_main_window(const CaptureSystem& system, std::string_view process_name);

/// A missing window is an error: the monitor may show what the user never meant to record.
Result<std::unique_ptr<platform::CaptureTarget>>
find_capture_target(const CaptureSystem& system, platform::CaptureDevice& device,
                    const std::optional<std::string>& window_process);

} // namespace quorvine::recorder
