#pragma once

#include "base/result.hpp"

namespace quorvine::platform {

/// From the system's cryptographic generator.
Result<std::string> random_bytes(std::size_t count);

} // namespace quorvine::platform
