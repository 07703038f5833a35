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
class FragmentFlusher {
public:
    static Result<FragmentFlusher> start(Path video, std::chrono::milliseconds interval, FileSync sync);

    /// The answer of the first flush that the disk refused, if one did. Those pages may be lost already,
    /// while a later flush calls them clean, so the refusal is kept for the recording's end.
    std::optional<std::string> first_refusal() const;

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
