/*
 * Scales BGRA frames to the size of the video and converts them to NV12 with the Direct3D 11 video
 * processor. create sets up one input texture, which the caller fills through copy_texture, and
 * the processor that reads it. convert takes an index from the pool, draws the input texture into
 * the surface with that index and returns the surface together with the hold on it. Surfaces after
 * the first are made when the pool first hands out their index.
 */
#include "platform/windows/screen/frame_converter.hpp"

namespace quorvine::platform {
namespace {

// Default usage without CPU access flags means that only the graphics card can reach the contents;
// the texture cannot be mapped.
Result<ComPtr<ID3D11Texture2D>> create_texture(ID3D11Device* device, UINT width, UINT height,
                                               DXGI_FORMAT format, UINT bind_flags) {
    const D3D11_TEXTURE2D_DESC description{.Width = width,
                                           .Height = height,
                                           .MipLevels = 1,
                                           .ArraySize = 1,
                                           .Format = format,
                                           .SampleDesc = {.Count = 1},
                                           .Usage = D3D11_USAGE_DEFAULT,
                                           .BindFlags = bind_flags};
    ComPtr<ID3D11Texture2D> texture;
    TRY(check_hresult_in_words(device->CreateTexture2D(&description, nullptr, texture.put())));
    return texture;
}

// The description fixes the input and output sizes, which is why a source of a new size needs a
// whole new FrameConverter. Rates are fractions, so 60 fps is 60/1, and they are equal on both
// sides because no frames are to be added or dropped.
Result<ComPtr<ID3D11VideoProcessorEnumerator>> create_enumerator(ID3D11VideoDevice* device, FrameSize source,
                                                                 const VideoFormat& format) {
    const D3D11_VIDEO_PROCESSOR_CONTENT_DESC content{.InputFrameFormat = D3D11_VIDEO_FRAME_FORMAT_PROGRESSIVE,
                                                     .InputFrameRate = {format.fps, 1},
                                                     .InputWidth = static_cast<UINT>(source.width),
                                                     .InputHeight = static_cast<UINT>(source.height),
                                                     .OutputFrameRate = {format.fps, 1},
                                                     .OutputWidth = format.width,
                                                     .OutputHeight = format.height,
                                                     .Usage = D3D11_VIDEO_USAGE_PLAYBACK_NORMAL};
    ComPtr<ID3D11VideoProcessorEnumerator> enumerator;
    TRY(check_hresult_in_words(device->CreateVideoProcessorEnumerator(&content, enumerator.put())));
    return enumerator;
}

} // namespace

Result<FrameConverter> FrameConverter::create(const ComPtr<ID3D11Device>& device,
                                              const ComPtr<ID3D11DeviceContext>& context, FrameSize source,
                                              const VideoFormat& format) {
    // Stays local until everything has worked, so a failure on the way releases what was made so
    // far and the caller sees only the error.
    FrameConverter converter;
    converter.source_size_ = source;
    converter.format_ = format;
    converter.device_ = device;
    converter.copy_texture_ =
        TRY(create_texture(device.get(), source.width, source.height, DXGI_FORMAT_B8G8R8A8_UNORM,
                           D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET));
    converter.video_device_ = TRY(device.as<ID3D11VideoDevice>(check_hresult_in_words));
    converter.video_context_ = TRY(context.as<ID3D11VideoContext1>(check_hresult_in_words));

    converter.enumerator_ = TRY(create_enumerator(converter.video_device_.get(), source, format));
    TRY(check_hresult_in_words(converter.video_device_->CreateVideoProcessor(converter.enumerator_.get(), 0,
                                                                             converter.processor_.put())));
    // The view is tied to copy_texture for good. Copying a new frame into that texture is
    // therefore enough, and no view has to be made for each frame.
    const D3D11_VIDEO_PROCESSOR_INPUT_VIEW_DESC input{.ViewDimension = D3D11_VPIV_DIMENSION_TEXTURE2D};
    TRY(check_hresult_in_words(converter.video_device_->CreateVideoProcessorInputView(
        converter.copy_texture(), converter.enumerator_.get(), &input, converter.input_view_.put())));
    // One at the start shows at once whether the device makes NV12 surfaces at all.
    TRY(converter.add_surface());

    ID3D11VideoContext1& video = *converter.video_context_.get();
    ID3D11VideoProcessor* processor = converter.processor_.get();
    video.VideoProcessorSetStreamFrameFormat(processor, 0, D3D11_VIDEO_FRAME_FORMAT_PROGRESSIVE);
    // Full-range RGB goes in and studio-range BT.709 comes out: black goes from 0 to a luma of 16,
    // and white from 255 to 235. Without these two calls the driver would choose the ranges, and
    // the picture could come out washed out or too dark.
    video.VideoProcessorSetStreamColorSpace1(processor, 0, DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709);
    video.VideoProcessorSetOutputColorSpace1(processor, DXGI_COLOR_SPACE_YCBCR_STUDIO_G22_LEFT_P709);
    return converter;
}

// The surface is added only once both its texture and its view exist, so a failure leaves
// surfaces_ as it was and each entry in it can be drawn on.
Result<void> FrameConverter::add_surface() {
    const D3D11_VIDEO_PROCESSOR_OUTPUT_VIEW_DESC output{.ViewDimension = D3D11_VPOV_DIMENSION_TEXTURE2D};
    Surface surface;
    surface.texture = TRY(create_texture(device_.get(), format_.width, format_.height, DXGI_FORMAT_NV12,
                                         D3D11_BIND_RENDER_TARGET));
    TRY(check_hresult_in_words(video_device_->CreateVideoProcessorOutputView(
        surface.texture.get(), enumerator_.get(), &output, surface.view.put())));
    surfaces_.push_back(std::move(surface));
    return {};
}

Result<VideoSurface> FrameConverter::convert(std::int64_t) {
    SurfacePool::Lease lease = TRY(pool_.take());
    // Relies on the pool handing out new indices in order. With three surfaces, index 3 adds the
    // fourth, while 0 to 2 reuse one that is there.
    if (lease.index == surfaces_.size())
        TRY(add_surface());
    const Surface& surface = surfaces_[lease.index];
    const D3D11_VIDEO_PROCESSOR_STREAM stream{.Enable = TRUE, .pInputSurface = input_view_.get()};
    // Only reads the input texture, so calling convert again without a new copy draws the same
    // picture into another surface.
    TRY(check_hresult_in_words(
        video_context_->VideoProcessorBlt(processor_.get(), surface.view.get(), 0, 1, &stream)));
    // The hold moves to the caller, which keeps the index taken after this call has ended.
    return VideoSurface{surface.texture.get(), std::move(lease.hold)};
}

} // namespace quorvine::platform
