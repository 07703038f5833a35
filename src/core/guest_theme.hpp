#pragma once

#include "json/form.hpp"

namespace quorvine::core {

/// The dashboard's colours.
enum class GuestTheme { Dark, Light };
JSON_ENUM_FORM(GuestTheme);

} // namespace quorvine::core
