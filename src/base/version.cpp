/*
 * Turns the build's `QUORVINE_VERSION` macro into one constant that others link to.
 */
#include "base/version.hpp"

namespace quorvine {

const std::string_view app_version = QUORVINE_VERSION;

} // namespace quorvine
