#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quorvine::library {

/// `rgb` holds one or more whole rows without gaps. `quality` runs from 1 to 100.
std::string encode_jpeg(std::span<const std::uint8_t> rgb, std::size_t width, int quality);

} // namespace quorvine::library
