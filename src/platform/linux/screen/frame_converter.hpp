#pragma once

#include "platform/linux/libav.hpp"
#include "platform/linux/screen/shared_image.hpp"

namespace quorvine::platform {

/// Scales images of one size into an NV12 picture.
class FrameConverter {
public:
    static Result<FrameConverter> create(FrameSize source, const VideoFormat& format);

    FrameSize source_size() const { return source_size_; }
    AVFrame* picture() const { return picture_.get(); }

    Result<void> convert(const SharedImage& image);

private:
    FrameSize source_size_;
    AvScaler scaler_;
    AvFrame picture_;
};

} // namespace quorvine::platform
