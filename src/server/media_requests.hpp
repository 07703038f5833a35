#pragma once

#include "server/media_path.hpp"

namespace quorvine::server {

/// The video that the body of a request to prepare playback names.
std::optional<MediaAddress> read_media_request(std::string_view body);

struct MediaDeleteTarget {
    std::string recording_id;
    library::MediaKind kind;
    /// Of the account scope that the dashboard last saw.
    std::uint64_t generation = 0;

    bool operator==(const MediaDeleteTarget&) const = default;
};

/// Nothing when the body cannot be read or names nothing that can be deleted.
std::optional<MediaDeleteTarget> check_media_delete_request(std::string_view body);

} // namespace quorvine::server
