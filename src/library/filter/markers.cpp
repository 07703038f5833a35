/*
 * Stores the mode filter's starting time and one marker per recycled recording as small JSON files
 * under the library root. Each writer shares a path helper with its reader, so the two agree on
 * the location.
 */
#include "library/filter/markers.hpp"

#include "library/files/guarded_files.hpp"
#include "library/files/json_files.hpp"
#include "library/files/management.hpp"
#include "platform/clock.hpp"

namespace quorvine::library {
namespace {

Path since_path(const Library& library) {
    return library.root / "mode-filter-since.json";
}

Path recycled_path(const Library& library, std::string_view id) {
    return library.root / "mode-filter-recycled" / with_suffix(to_path(id), ".json");
}

} // namespace

Result<void> write_mode_filter_since(const Library& library) {
    const auto lock = storage_management_lock();
    // An existing file ends the call with success, so a later run leaves the first time as it is.
    if (TRY(probe_management_dir(since_path(library))))
        return {};
    TRY(platform::create_folders(library.root));
    return write_json_exclusive(since_path(library), format_rfc3339(platform::utc_now()));
}

std::optional<DateTime> read_mode_filter_since(const Library& library) {
    // A failed read is dropped here, so callers cannot tell a missing file from an unreadable one.
    return parse_rfc3339(read_json<std::string>(since_path(library)).value_or(""));
}

Result<void> write_recycled_marker(const Library& library, std::string_view id, const std::string& queue) {
    const Path path = recycled_path(library, id);
    if (!TRY(ensure_management_dir(path.parent_path())))
        TRY(platform::create_folders(path.parent_path()));
    return write_json_exclusive(path, queue);
}

Result<std::string> read_recycled_marker(const Library& library, std::string_view id) {
    return read_json<std::string>(recycled_path(library, id));
}

} // namespace quorvine::library
