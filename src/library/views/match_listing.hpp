#pragma once

#include "library/library.hpp"

namespace quorvine::library {

/// The current account's recordings as a JSON array, newest first. Nothing when the scope has, or gets,
/// another generation.
std::optional<std::string> matches_listing(const Library& library, std::optional<std::uint64_t> generation);

} // namespace quorvine::library
