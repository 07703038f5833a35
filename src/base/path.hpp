#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvine {

/// Only the text of a path. Everything that touches the disk goes through platform/files.hpp.
using Path = std::filesystem::path;

// Paths are UTF-8 in records and messages. Unlike Path's own conversions these never throw.
Path to_path(std::string_view utf8);
std::string to_utf8(const Path& path);

inline std::string file_name_of(const Path& path) {
    return to_utf8(path.filename());
}

/// "a/b.mp4" and ".part" give "a/b.mp4.part".
inline Path with_suffix(Path path, std::string_view suffix) {
    return path += to_path(suffix);
}

/// "a/b.json" and "json.tmp" give "a/b.json.tmp".
inline Path with_extension(Path path, std::string_view extension) {
    return path.replace_extension(to_path(extension));
}

} // namespace quorvine
