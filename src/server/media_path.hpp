#pragma once

#include "library/backend/library_backend.hpp"

namespace quorvine::server {

/// Whether a UTF-8 text is one harmless component of a path, on either system.
bool is_safe_file_name(std::string_view name);

/// Decodes one segment of a path. The check follows the decoding, so no escape gets past it.
std::optional<std::string> parse_media_id(std::string_view segment);

/// What a path such as "/clip/{id}/{index}" names.
struct MediaAddress {
    enum class Kind { Video, Killreel, Clip, MedalClip, Thumbnail, HighlightThumbnail, MedalThumbnail };

    Kind kind = Kind::Video;
    std::string recording_id;
    /// 0 for the kinds that have none.
    std::uint32_t index = 0;

    bool is_thumbnail() const { return kind >= Kind::Thumbnail; }
};

/// Nothing when the path is of no such kind, or its id or index is malformed.
std::optional<MediaAddress> parse_media_path(std::string_view path);

/// Only the library turns an address into a file, so a request can name no file by itself.
std::optional<Path> resolve_media_path(library::LibraryBackend& library, const MediaAddress& address);

/// Takes the text after "/dashboard-art/".
bool is_dashboard_art_name(std::string_view name);

} // namespace quorvine::server
