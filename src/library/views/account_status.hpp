#pragma once

#include "library/library.hpp"
#include "json/value.hpp"

namespace quorvine::library {

/// The state of the sign-in, and how many of the account's recordings are not shown yet, and why.
json::Value auth_status_json(const Library& library);

} // namespace quorvine::library
