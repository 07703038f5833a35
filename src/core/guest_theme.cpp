/*
 * Gives `GuestTheme` its JSON names, written in the enumerators' order.
 */
#include "core/guest_theme.hpp"

#include "json/table.hpp"

namespace quorvine::core {

JSON_ENUM(GuestTheme, "dark", "light")

} // namespace quorvine::core
