#pragma once

#include "platform/screen.hpp"
#include "platform/surface_pool.hpp"
#include "platform/windows/com.hpp"

#include <d3d11_1.h>

#include <vector>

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

    Result<void> add_surface();

    FrameSize source_size_;
    VideoFormat format_;
    ComPtr<ID3D11Texture2D> copy_texture_;
    /// The sink writer queues what it is handed and a hardware encoder reads it later, on threads of
    /// its own, so a surface is only drawn on again once the encoder has let go of its picture.
    SurfacePool pool_{32};
    std::vector<Surface> surfaces_;
    ComPtr<ID3D11Device> device_;
    ComPtr<ID3D11VideoDevice> video_device_;
    ComPtr<ID3D11VideoProcessorEnumerator> enumerator_;
    ComPtr<ID3D11VideoContext1> video_context_;
    ComPtr<ID3D11VideoProcessor> processor_;
    ComPtr<ID3D11VideoProcessorInputView> input_view_;
};

} // namespace quorvine::platform
