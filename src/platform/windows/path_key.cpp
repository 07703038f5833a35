/*
 * Turns a path into a key for comparison, so that C:/Games/ and \\?\c:\games both give c:\games.
 */
#include "platform/path_key.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {

std::string normalized_path_key(const Path& path) {
    std::wstring key = Path(path).make_preferred().native();
    if (key.starts_with(LR"(\\?\)"))
        key.erase(0, 4);
    // With nothing but backslashes, npos + 1 is 0 and the key becomes empty.
    key.erase(key.find_last_not_of(L'\\') + 1);
    ::CharLowerBuffW(key.data(), key.size());
    return to_utf8(key);
}

} // namespace quorvine::platform
