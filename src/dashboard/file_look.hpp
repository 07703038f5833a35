#pragma once

#include "platform/file.hpp"

#include <chrono>
#include <optional>

// How a kept answer tells whether the file that it came from is still the same. Nothing is read: the
// size, both times and the identity stand for the content.
namespace quorvine::dashboard {

/// What a look at a path found, through links. Nothing when there is no file or it cannot be examined.
using FileLook = std::optional<platform::FileInfo>;

FileLook look_at(const Path& path);

bool same_look(const FileLook& earlier, const FileLook& later);

/// A file system keeps its times to a tick of its own clock (two seconds on FAT), so a file written again
/// within the tick of a look may show that look unchanged. A look is trusted only when the file had last
/// changed at least `margin` before the look was taken, at `taken_at`: every later change then shows.
bool is_settled(const FileLook& look, const DateTime& taken_at, std::chrono::nanoseconds margin);

/// More than the coarsest tick of the file systems that a library may lie on.
inline constexpr std::chrono::seconds settling_margin{3};

} // namespace quorvine::dashboard
