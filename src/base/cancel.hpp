#pragma once

#include <functional>

namespace quorvine {

/// Asked now and then by long work; true means stop now.
using CancelCheck = std::function<bool()>;

inline bool never_cancelled() {
    return false;
}

} // namespace quorvine
