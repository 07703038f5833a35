#pragma once

#include "platform/linux/screen/x_connection.hpp"
#include "platform/screen.hpp"

#include <span>

namespace quorvine::platform {

/// BGRX pixels in memory that is shared with the X server.
class SharedImage {
public:
    static Result<std::unique_ptr<SharedImage>> create(std::shared_ptr<XConnection> x, FrameSize size);

    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
    ~SharedImage();

    FrameSize size() const { return size_; }
    int stride() const { return size_.width * 4; }
    std::span<std::uint8_t> pixels() const { return memory_.first(byte_count()); }
    std::uint32_t segment() const { return segment_; }

    /// Reads the part of the drawable that begins at the point.
    Result<void> fill_from(xcb_drawable_t drawable, xcb_point_t origin);

private:
    SharedImage(std::shared_ptr<XConnection> x, FrameSize size) : x_(std::move(x)), size_(size) {}

    std::size_t byte_count() const { return static_cast<std::size_t>(stride()) * size_.height; }

    std::shared_ptr<XConnection> x_;
    FrameSize size_;
    std::span<std::uint8_t> memory_;
    std::uint32_t segment_ = XCB_NONE;
};

} // namespace quorvine::platform
