#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <memory>

namespace quorvine::platform {

/// Hands out the surfaces that pictures are drawn on for the encoder. An encoder may go on holding a
/// picture long after it was handed over: the system's encoders queue their input and run on threads of
/// their own, and how many pictures they keep is theirs to decide. So a surface is drawn on again only
/// once every hold on it is let go, and the pool grows while all of its surfaces are held.
class SurfacePool {
public:
    struct Lease {
        std::size_t index = 0;
        /// Held by whoever still reads the surface, from any thread; the last copy lets it go.
        std::shared_ptr<void> hold;
    };

    /// At most `limit` surfaces, which bounds what an encoder that never lets go can cost.
    explicit SurfacePool(std::size_t limit);

    /// A surface that nothing holds, the lowest such, or the next new one, whose index is the old size.
    Result<Lease> take();

    /// The surfaces made so far.
    std::size_t size() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quorvine::platform
