#pragma once

#include "dashboard/media_probe.hpp"

#include <cstdint>
#include <string_view>

// Where the media files are. The snapshot links to them and the library serves them, so both ask here.
namespace quorvine::dashboard {

Path thumbnail_file(const Path& thumbs, std::string_view recording_id);
Path highlight_thumbnail_file(const Path& thumbs, std::string_view recording_id, std::int64_t centiseconds);
Path killreel_file(const Path& montages, std::string_view recording_id);

/// "Thumbnails/{stem}.jpg" in the clip's folder or in the nearest folder above that has it. When
/// `folder` is given, "{stem}.jpg" is looked for there only.
std::optional<Path> find_medal_thumbnail(const Path& clip, MediaProbe& probe, const Path& folder = {});

} // namespace quorvine::dashboard
