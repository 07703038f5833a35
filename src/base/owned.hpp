#pragma once

#include <memory>

namespace quorvine {

template <auto release>
struct Releaser {
    template <class T>
    void operator()(T* pointer) const {
        release(pointer);
    }
};

/// Owns a C library's pointer: `Owned<FILE, fclose>`.
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

} // namespace quorvine
