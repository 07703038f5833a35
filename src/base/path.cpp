/*
 * Converts paths to and from UTF-8 text: where native path characters are single bytes they pass
 * through unchanged, otherwise they go by way of UTF-16, with U+FFFD in place of malformed parts.
 */
#include "base/path.hpp"

#include "base/utf8.hpp"

namespace quorvine {
namespace {

constexpr bool paths_are_bytes = sizeof(Path::value_type) == 1;

} // namespace

Path to_path(std::string_view utf8) {
    if constexpr (paths_are_bytes)
        return Path(utf8);
    const std::u16string units = utf8_to_utf16(utf8);
    return Path::string_type(units.begin(), units.end());
}

std::string to_utf8(const Path& path) {
    const Path::string_type& native = path.native();
    if constexpr (paths_are_bytes)
        return {native.begin(), native.end()};
    return utf16_to_utf8(std::u16string(native.begin(), native.end()));
}

} // namespace quorvine
