#pragma once

#include "base/embedded.hpp"

namespace quorvine::desktop {

EmbeddedFiles asset_files();

/// A file of assets/, by its name without the folder.
inline std::string_view asset(std::string_view name) {
    return find_embedded(asset_files(), name).value();
}

} // namespace quorvine::desktop
