#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace quorvine {

struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

/// The files of one `quorvine_embed()` in CMake, sorted by name.
using EmbeddedFiles = std::span<const EmbeddedFile>;

inline std::optional<std::string_view> find_embedded(EmbeddedFiles files, std::string_view name) {
    const auto found = std::ranges::lower_bound(files, name, {}, &EmbeddedFile::name);
    if (found == files.end() || found->name != name)
        return std::nullopt;
    return found->bytes;
}

} // namespace quorvine
