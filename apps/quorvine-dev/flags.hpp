#pragma once

#include "base/result.hpp"
#include "desktop/options.hpp"

#include <span>

namespace quorvine::dev {

/// The product's options, overridden by the flags.
Result<desktop::Options> parse_flags(std::span<const std::string> arguments);

std::string usage();

} // namespace quorvine::dev
