#pragma once

#include "base/date_time.hpp"
#include "base/result.hpp"
#include "library/library.hpp"

// The mode filter's own files, each holding one JSON text.
namespace quorvine::library {

/// Notes when the filter first ran. Recordings made before that are never filtered.
Result<void> write_mode_filter_since(const Library& library);
std::optional<DateTime> read_mode_filter_since(const Library& library);

/// Outlasts a recycled recording, so that it is not recycled again when the user brings it back.
Result<void> write_recycled_marker(const Library& library, std::string_view id, const std::string& queue);
/// The queue. The error's kind is `NotFound` for a recording that was never recycled.
Result<std::string> read_recycled_marker(const Library& library, std::string_view id);

} // namespace quorvine::library
