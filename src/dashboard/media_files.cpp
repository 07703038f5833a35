/*
 * Derives the paths of thumbnails and kill reels from a recording id, without a look at the disk,
 * and searches the disk for the thumbnail of a Medal clip.
 */
#include "dashboard/media_files.hpp"

#include <fmt/core.h>

namespace quorvine::dashboard {

Path thumbnail_file(const Path& thumbs, std::string_view recording_id) {
    return thumbs / to_path(fmt::format("{}.jpg", recording_id));
}

Path highlight_thumbnail_file(const Path& thumbs, std::string_view recording_id, std::int64_t centiseconds) {
    return thumbs / "highlights" / to_path(fmt::format("{}_{}.jpg", recording_id, centiseconds));
}

Path killreel_file(const Path& montages, std::string_view recording_id) {
    return montages / to_path(fmt::format("killreel_{}.mp4", recording_id));
}

std::optional<Path> find_medal_thumbnail(const Path& clip, MediaProbe& probe, const Path& folder) {
    if (!clip.has_stem())
        return std::nullopt;
    const Path name = with_suffix(clip.stem(), ".jpg");
    if (!folder.empty())
        return probe.is_file(folder / name) ? std::optional(folder / name) : std::nullopt;
    // For "/a/b/c.mp4" this tries "Thumbnails/c.jpg" in "/a/b", then in "/a", then in "/". The
    // root has no relative part, which ends the loop.
    for (Path above = clip; above.has_relative_path();) {
        above = above.parent_path();
        if (Path candidate = above / "Thumbnails" / name; probe.is_file(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace quorvine::dashboard
