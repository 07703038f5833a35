#pragma once

#include <string_view>

namespace quorvine {

/// Such as "1.2.3". It is set by `project()` in the top CMakeLists.txt, and nowhere else.
extern const std::string_view app_version;

} // namespace quorvine
