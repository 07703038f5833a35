#pragma once

#include "base/path.hpp"

namespace quorvine::server {

/// By the extension, in any letter case.
std::string_view content_type_for(const Path& file, std::string_view fallback = "application/octet-stream");

} // namespace quorvine::server
