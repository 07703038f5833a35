#pragma once

#include "platform/screen.hpp"
#include "platform/windows/screen/graphics_capture.hpp"

#include <d3d11.h>

namespace quorvine::platform {

struct Direct3D {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    /// The same device, in the form that the capture wants.
    ComPtr<IDirect3DDevice> winrt_device;
};

Result<std::unique_ptr<FrameSource>>
start_graphics_capture(const Direct3D& direct3d, IGraphicsCaptureItem* item, const VideoFormat& format);

} // namespace quorvine::platform
