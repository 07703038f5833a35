#include "platform/surface_pool.hpp"

#include "base/guarded.hpp"

#include <algorithm>
#include <vector>

namespace quorvine::platform {

struct SurfacePool::State {
    std::size_t limit = 0;
    /// One flag a surface. A hold that outlives the pool still finds its flag.
    Guarded<std::vector<bool>> held;

    /// What a lease's hold points at: its surface comes back when the last copy of the hold lets it go.
    /// It keeps the state, not the pool, so that it may be let go after the pool is gone.
    class Hold {
    public:
        Hold(std::shared_ptr<State> state, std::size_t index) : state_(std::move(state)), index_(index) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { (*state_->held.lock())[index_] = false; }

    private:
        std::shared_ptr<State> state_;
        std::size_t index_;
    };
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
    // The hold points at an object of its own, so that it tests as held: whoever is handed a picture
    // keeps only a hold that is set.
    return Lease{index, std::make_shared<State::Hold>(state_, index)};
}

std::size_t SurfacePool::size() const {
    return state_->held.lock()->size();
}

} // namespace quorvine::platform
