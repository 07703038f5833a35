#pragma once

#include "base/cancel.hpp"
#include "base/result.hpp"

#include <memory>
#include <variant>

namespace quorvine::analysis {

struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

/// Why a recording was not read to its end. The `Error` is the decoder's or the text recogniser's.
using ScanError = std::variant<Cancelled, Error>;

/// Keeps asking to stop once `cancel` has, so that work which was cut short cannot pass for complete
/// when the reason to stop has gone again. For use on one thread.
inline CancelCheck latched(CancelCheck cancel) {
    return [cancel = std::move(cancel), stopped = std::make_shared<bool>()] {
        return *stopped = *stopped || cancel();
    };
}

} // namespace quorvine::analysis
