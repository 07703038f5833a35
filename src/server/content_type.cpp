/*
 * Finds the Content-Type of a file from its extension through a short table.
 */
#include "server/content_type.hpp"

#include "base/text.hpp"

namespace quorvine::server {
namespace {

// The lookup compares whole strings after lowering the file's extension, so a key needs its dot
// and lower-case letters.
constexpr TextPair content_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".mp4", "video/mp4"},
    {".mkv", "video/x-matroska"},
};

} // namespace

std::string_view content_type_for(const Path& file, std::string_view fallback) {
    const std::string extension = ascii_lower(to_utf8(file.extension()));
    for (const auto& [known, type] : content_types)
        if (known == extension)
            return type;
    // Reached by unknown extensions and by files without one; "CLIP.MP4" is found as ".mp4" and
    // never gets here.
    return fallback;
}

} // namespace quorvine::server
