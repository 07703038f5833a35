#pragma once

#include "platform/screen.hpp"
#include "platform/windows/com.hpp"

#include <d3d11_1.h>

#include <array>

namespace quorvine::platform {

/// Scales frames of one size into NV12 surfaces, without their leaving the graphics card.
class FrameConverter {
public:
    static Result<FrameConverter> create(const ComPtr<ID3D11Device>& device,
                                         const ComPtr<ID3D11DeviceContext>& context, FrameSize source,
                                         const VideoFormat& format);

    FrameSize source_size() const { return source_size_; }
    /// Holds the newest frame.
    ID3D11Texture2D* copy_texture() const { return copy_texture_.get(); }

    Result<VideoSurface> convert(std::int64_t frame_number);

private:
    struct Surface {
        ComPtr<ID3D11Texture2D> texture;
        ComPtr<ID3D11VideoProcessorOutputView> view;
    };

    FrameSize source_size_;
    ComPtr<ID3D11Texture2D> copy_texture_;
    /// Used in turn, so that none is drawn over while the encoder still reads it.
    std::array<Surface, 8> surfaces_;
    ComPtr<ID3D11VideoContext1> video_context_;
    ComPtr<ID3D11VideoProcessor> processor_;
    ComPtr<ID3D11VideoProcessorInputView> input_view_;
};

} // namespace quorvine::platform
