#pragma once

#include "base/embedded.hpp"

namespace quorvine::server {

/// The built web application.
EmbeddedFiles web_files();

inline std::optional<std::string_view> embedded_asset(std::string_view name) {
    return find_embedded(web_files(), name);
}

} // namespace quorvine::server
