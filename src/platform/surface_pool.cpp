#include "platform/surface_pool.hpp"

#include "base/guarded.hpp"

#include <algorithm>
#include <vector>

namespace quorvine::platform {

struct SurfacePool::State {
    std::size_t limit = 0;
    /// One flag a surface. A hold that outlives the pool still finds its flag.
    Guarded<std::vector<bool>> held;
};

SurfacePool::SurfacePool(std::size_t limit) : state_(std::make_shared<State>()) {
    state_->limit = limit;
}

Result<SurfacePool::Lease> SurfacePool::take() {
    std::size_t index = 0;
    {
        const auto held = state_->held.lock();
        index = static_cast<std::size_t>(std::ranges::find(*held, false) - held->begin());
        if (index == held->size()) {
            if (held->size() >= state_->limit)
                return fail(fmt::format("エンコーダーが {} 枚の映像をすべて離さない", state_->limit));
            held->push_back(false);
        }
        (*held)[index] = true;
    }
    // The hold keeps the state, not the pool, so that it may be let go after the pool is gone.
    std::shared_ptr<void> hold(nullptr,
                               [state = state_, index](void*) { (*state->held.lock())[index] = false; });
    return Lease{index, std::move(hold)};
}

std::size_t SurfacePool::size() const {
    return state_->held.lock()->size();
}

} // namespace quorvine::platform
