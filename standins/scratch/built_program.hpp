#pragma once

#include "base/path.hpp"

#include <string_view>

namespace quorvine::standin {

/// An executable of this build, beside the running one, by its name without ".exe".
Path built_program(std::string_view name);

} // namespace quorvine::standin
