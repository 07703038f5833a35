#pragma once

#include "server/request.hpp"

namespace quorvine::server {

/// The answer for a file of the library, or for the range of it that the request asks for.
Answer serve_media_file(const Request& request, const Path& file, std::string_view fallback_type);

} // namespace quorvine::server
