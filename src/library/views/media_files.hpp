#pragma once

#include "library/library.hpp"

// The files that the server may stream. Each is given only when it exists and the current account may see
// its recording. The ids and numbers come from outside.
namespace quorvine::library {

std::optional<Path> resolve_video_file(const Library& library, std::string_view id);
std::optional<Path> resolve_thumbnail_file(const Library& library, std::string_view id);
std::optional<Path> resolve_highlight_thumbnail(const Library& library, std::string_view id, std::uint32_t n);
std::optional<Path> resolve_clip_file(const Library& library, std::string_view id, std::uint32_t n);
std::optional<Path> resolve_medal_clip(const Library& library, std::string_view id, std::uint32_t n,
                                       bool thumbnail);
/// Our own killreel, or else an imported one.
std::optional<Path> resolve_killreel_file(const Library& library, std::string_view id);

} // namespace quorvine::library
