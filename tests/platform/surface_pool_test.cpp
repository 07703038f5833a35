#include "platform/screen.hpp"
#include "platform/surface_pool.hpp"
#include "support/testing.hpp"

#include <deque>
#include <thread>

namespace quorvine::platform {
namespace {

using test::must;

/// A stand-in for an encoder that runs behind: it keeps the last `depth` pictures that it was handed
/// and reads each one only when it lets it go, as a queue of an asynchronous encoder does.
class LaggingEncoder {
public:
    LaggingEncoder(std::vector<std::int64_t>& surfaces, std::size_t depth)
        : surfaces_(surfaces), depth_(depth) {}

    /// Keeps the picture's hold as the product's encoder does, only through the hand-over: the lease
    /// itself goes at the end of the call, as the copy that the recorder's worker made goes.
    void write(std::int64_t frame, SurfacePool::Lease lease) {
        Picture picture{frame, lease.index, nullptr};
        must(hand_over_hold(std::move(lease.hold), [&](std::shared_ptr<void> hold) -> Result<void> {
            picture.hold = std::move(hold);
            return {};
        }));
        queue_.push_back(std::move(picture));
        while (queue_.size() > depth_)
            read_oldest();
    }

    void drain() {
        while (!queue_.empty())
            read_oldest();
    }

    /// The frames whose surface held another frame's picture by the time they were read.
    std::vector<std::int64_t> overdrawn;

private:
    struct Picture {
        std::int64_t frame;
        std::size_t surface;
        std::shared_ptr<void> hold;
    };

    void read_oldest() {
        const Picture& oldest = queue_.front();
        if (surfaces_[oldest.surface] != oldest.frame)
            overdrawn.push_back(oldest.frame);
        queue_.pop_front();
    }

    std::vector<std::int64_t>& surfaces_;
    std::size_t depth_;
    std::deque<Picture> queue_;
};

// However far behind the encoder runs, no picture is drawn over before it has been read, and the pool
// grows only as far as the encoder holds pictures; past its limit the picture fails instead.
TEST(SurfacePool, NoSurfaceIsDrawnOnWhileTheEncoderStillHoldsIt) {
    struct Case {
        std::size_t depth;
        std::size_t surfaces;
        bool fits;
    };
    const Case cases[] = {{0, 1, true}, {1, 2, true},   {7, 8, true},
                          {8, 9, true}, {20, 21, true}, {32, 32, false}};
    for (const Case& row : cases) {
        SurfacePool pool(32);
        std::vector<std::int64_t> surfaces;
        LaggingEncoder encoder(surfaces, row.depth);
        bool fitted = true;
        for (std::int64_t frame = 0; frame < 100 && fitted; ++frame) {
            Result<SurfacePool::Lease> lease = pool.take();
            fitted = lease.has_value();
            if (!fitted) {
                EXPECT_EQ(test::error_of(lease), "エンコーダーが 32 枚の映像をすべて離さない");
                break;
            }
            surfaces.resize(pool.size(), -1);
            surfaces[lease->index] = frame;
            encoder.write(frame, std::move(*lease));
        }
        encoder.drain();
        EXPECT_EQ(fitted, row.fits) << row.depth;
        EXPECT_EQ(encoder.overdrawn, std::vector<std::int64_t>{}) << row.depth;
        EXPECT_EQ(pool.size(), row.surfaces) << row.depth;
    }
}

// The system lets go of a picture on a thread of its own, and may do so after the pool is gone; a
// surface comes back only when the last copy of its hold is let go.
TEST(SurfacePool, ASurfaceComesBackWhenItsLastHoldIsLetGoOnAnyThread) {
    auto pool = std::make_unique<SurfacePool>(4);
    SurfacePool::Lease first = must(pool->take());
    SurfacePool::Lease second = must(pool->take());
    std::shared_ptr<void> copy = first.hold;
    std::thread([hold = std::move(first.hold)]() mutable { hold.reset(); }).join();
    EXPECT_EQ(must(pool->take()).index, 2U);
    copy.reset();
    EXPECT_EQ(must(pool->take()).index, 0U);
    EXPECT_EQ(pool->size(), 3U);
    pool.reset();
    second.hold.reset();
}

} // namespace
} // namespace quorvine::platform
