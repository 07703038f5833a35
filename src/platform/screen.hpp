#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace quorvine::platform {

struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const FrameSize&) const = default;
};

struct VideoFormat {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t fps = 0;
};

/// An NV12 picture on its way to the encoder, owned by the `FrameSource` that made it.
struct VideoSurface {
    /// The ID3D11Texture2D or AVFrame.
    void* native = nullptr;
    /// Where set, the surface is not drawn on again while a copy of this is kept: an encoder that reads
    /// the picture later than it was handed over keeps one until then.
    std::shared_ptr<void> hold;
};

/// Hands a picture's hold to `keep`, which keeps it for as long as the picture may still be read. A
/// picture without one, whose surface nothing draws on again while it is read, needs nothing kept.
template <class Keep>
Result<void> hand_over_hold(std::shared_ptr<void> hold, Keep&& keep) {
    if (!hold)
        return {};
    return std::forward<Keep>(keep)(std::move(hold));
}

struct WindowEntry {
    std::uintptr_t handle = 0;
    std::uint32_t process_id = 0;
    bool visible = false;
    FrameSize size;
};

/// The top-level windows that can be examined, in the system's order.
std::vector<WindowEntry> list_windows();

/// A running capture. It keeps a copy of one frame, from which every picture is made.
class FrameSource {
public:
    virtual ~FrameSource() = default;

    /// The size of frame that the copy has room for.
    virtual FrameSize source_size() const = 0;

    /// Takes the newest frame that has arrived, if any, and gives its size. One of the next three
    /// calls then disposes of it.
    virtual Result<std::optional<FrameSize>> take_frame() = 0;
    virtual Result<void> copy_frame() = 0;
    /// Makes the frame's size the source size first.
    virtual Result<void> resize_and_copy_frame() = 0;
    virtual Result<void> discard_frame() = 0;

    /// Stretches the copy over the whole video format, in BT.709 studio range.
    virtual Result<VideoSurface> convert_frame(std::int64_t frame_number) = 0;

    /// No frame arrives afterwards; the surfaces stay valid.
    virtual void close() = 0;
};

/// A window or a monitor.
class CaptureTarget {
public:
    virtual ~CaptureTarget() = default;

    virtual Result<std::unique_ptr<FrameSource>> start_frame_source(const VideoFormat& format) = 0;
};

/// The graphics device or display connection of one recording. What it makes may outlive it.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;

    /// Comes before asking for a target. Fails on a system that cannot capture at all.
    virtual Result<void> enable_capture() = 0;
    virtual Result<std::unique_ptr<CaptureTarget>> primary_monitor() = 0;
    virtual Result<std::unique_ptr<CaptureTarget>> window(std::uintptr_t handle) = 0;

    /// The ID3D11Device or X connection.
    virtual void* native() const = 0;
};

Result<std::unique_ptr<CaptureDevice>> create_capture_device();

} // namespace quorvine::platform
