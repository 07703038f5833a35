#pragma once

#include "platform/files.hpp"
#include "json/json.hpp"

// Every file of the library is replaced whole by a rename. The writers differ in their temporary file.
// Each keeps the older file when the disk refused the new content with a write error, and fails with
// `platform::content_refused`: every one of them replaces a record, a journal or a cache whose loss costs
// the player, or makes a file that a later pass makes again while it is missing.
namespace quorvine::library {

Result<void> replace_through_sibling(const Path& path, std::string_view text);
Result<void> replace_through_numbered_file(const Path& path, std::string_view text);
Result<void> replace_through_random_file(const Path& path, std::string_view text);

/// Creates the folder. A failure may leave "{stem}.json.tmp", which the next write reuses.
template <class T>
Result<void> write_json_pretty(const Path& path, const T& value) {
    return replace_through_sibling(path, json::to_pretty(value));
}

/// Compact, and into a folder that must exist. Never opens an existing file, so never follows a link.
template <class T>
Result<void> write_json_exclusive(const Path& path, const T& value) {
    return replace_through_numbered_file(path, json::to_compact(value));
}

/// Pretty, for a file that more than one thread may write. Creates the folder.
template <class T>
Result<void> write_json_shared(const Path& path, const T& value) {
    return replace_through_random_file(path, json::to_pretty(value));
}

/// The error's kind is `NotFound` for a missing file and `InvalidData` for a malformed one.
template <class T = json::Value>
Result<T> read_json(const Path& path) {
    return json::parse<T>(TRY(platform::read_file(path)));
}

/// Puts `fallback` in the place of a failure of that kind, and of no other.
template <class T>
Result<T> recover_from(ErrorKind kind, Result<T> result, T fallback = {}) {
    if (!result && result.error().kind == kind)
        return fallback;
    return result;
}

} // namespace quorvine::library
