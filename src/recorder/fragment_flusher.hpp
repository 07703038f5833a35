#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvine::recorder {

using FileSync = std::function<Result<void>(const Path&)>;

/// Flushes the growing video to the disk at an interval, on a thread of its own: the frame loop never
/// waits for the disk. A power cut then loses at most the interval and the fragment that the muxer
/// still holds.
///
/// A disk that refuses a flush may have marked the pages that it failed to write clean, and the next flush
/// answers success without them. So a refusal is answered at once by writing again, from the file, what was
/// written since the last flush that the disk took, and flushing once more: the new writes make those pages
/// dirty again. The video grows only at its end while fragments are written, so that range is its tail.
class FragmentFlusher {
public:
    static Result<FragmentFlusher> start(Path video, std::chrono::milliseconds interval, FileSync sync);

    /// Stops the flushes, after waiting for one under way and its answer, and gives the refusal that no
    /// flush answered, if one is left: those pages may be lost while later flushes call them clean, so the
    /// video is at risk whatever the last flush says.
    std::optional<std::string> stop();

    FragmentFlusher(FragmentFlusher&&) noexcept;
    FragmentFlusher& operator=(FragmentFlusher&&) noexcept;
    /// Stops the flushes, after waiting for one under way.
    ~FragmentFlusher();

private:
    struct State;

    explicit FragmentFlusher(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace quorvine::recorder
