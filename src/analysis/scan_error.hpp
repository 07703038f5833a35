#pragma once

#include "base/result.hpp"

#include <variant>

namespace quorvine::analysis {

struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

/// Why a recording was not read to its end. The `Error` is the decoder's or the text recogniser's.
using ScanError = std::variant<Cancelled, Error>;

} // namespace quorvine::analysis
