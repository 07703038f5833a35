/*
 * Captures a window or a monitor and feeds its frames to a FrameConverter. start sets up the frame
 * pool, the session and the converter. take_frame polls for the newest frame and returns its size;
 * copy_frame, resize_and_copy_frame or discard_frame then uses that frame up. convert_frame works
 * from the converter's own copy, so it needs no new frame and can repeat the last picture.
 */
#include "platform/windows/screen/frame_source.hpp"

#include "platform/windows/screen/frame_converter.hpp"

namespace quorvine::platform {
namespace {

constexpr DirectXPixelFormat pool_format = DirectXPixelFormat::B8G8R8A8UIntNormalized;
// A frame occupies its buffer until it is closed, so two frames left open would stop new ones from
// arriving.
constexpr INT32 pool_buffers = 2;

// The texture belongs to the frame pool, which may draw on it again once the frame is closed. Copy
// from it before discard_frame.
Result<ComPtr<ID3D11Texture2D>> texture_of(const ComPtr<IDirect3D11CaptureFrame>& frame) {
    ComPtr<IDirect3DSurface> surface;
    TRY(check_hresult_in_words(frame->get_Surface(surface.put())));
    const auto access = TRY(surface.as<IDirect3DDxgiInterfaceAccess>(check_hresult_in_words));
    ComPtr<ID3D11Texture2D> texture;
    TRY(check_hresult_in_words(access->GetInterface(__uuidof(ID3D11Texture2D), texture.put_void())));
    return texture;
}

class GraphicsCapture final : public FrameSource {
public:
    GraphicsCapture(Direct3D direct3d, const VideoFormat& format)
        : direct3d_(std::move(direct3d)), format_(format) {}
    ~GraphicsCapture() override { close(); }

    Result<void> start(IGraphicsCaptureItem* item) {
        SizeInt32 size{};
        TRY(check_hresult_in_words(item->get_Size(&size)));
        // Free-threaded, because this thread has no dispatcher queue and only polls.
        ComPtr<IDirect3D11CaptureFramePoolStatics2> pools;
        TRY(check_hresult_in_words(
            get_activation_factory(L"Windows.Graphics.Capture.Direct3D11CaptureFramePool", pools)));
        TRY(check_hresult_in_words(pools->CreateFreeThreaded(direct3d_.winrt_device.get(), pool_format,
                                                             pool_buffers, size, frame_pool_.put())));
        TRY(check_hresult_in_words(frame_pool_->CreateCaptureSession(item, session_.put())));
        // Optional: where the system lacks this interface or refuses the request, the capture goes
        // on with its border.
        if (const auto newer_session = session_.as<IGraphicsCaptureSession3>(check_hresult_in_words))
            (*newer_session)->put_IsBorderRequired(false);
        // Comes before StartCapture, so that a converter that cannot be made fails the start
        // before any capture runs.
        converter_ = TRY(new_converter(size));
        return check_hresult_in_words(session_->StartCapture());
    }

    FrameSize source_size() const override { return converter_.source_size(); }

    Result<std::optional<FrameSize>> take_frame() override {
        frame_ = {};
        ComPtr<IDirect3D11CaptureFrame> next;
        // Empties the queue and keeps the last frame. With A and B waiting, A is closed as soon as
        // B is taken, which gives its buffer back. A failing call ends the loop just as an empty
        // queue does.
        while (SUCCEEDED(frame_pool_->TryGetNextFrame(next.put())) && next) {
            if (frame_)
                discard_frame().ignore();
            frame_ = next;
        }
        if (!frame_)
            return std::nullopt;
        // This is the size of the content, which differs from that of the texture after a window
        // has been resized. resize_and_copy_frame uses the stored value.
        TRY(check_hresult_in_words(frame_->get_ContentSize(&frame_size_)));
        return FrameSize{frame_size_.Width, frame_size_.Height};
    }

    Result<void> copy_frame() override {
        const ComPtr<ID3D11Texture2D> texture = TRY(texture_of(frame_));
        // CopyResource needs textures of equal size, so this path is for frames whose size matches
        // source_size.
        direct3d_.context->CopyResource(converter_.copy_texture(), texture.get());
        return discard_frame();
    }

    Result<void> resize_and_copy_frame() override {
        TRY(check_hresult_in_words(
            frame_pool_->Recreate(direct3d_.winrt_device.get(), pool_format, pool_buffers, frame_size_)));
        FrameConverter converter = TRY(new_converter(frame_size_));
        // This frame's texture still has the size of the old pool.
        const ComPtr<ID3D11Texture2D> texture = TRY(texture_of(frame_));
        D3D11_TEXTURE2D_DESC description{};
        texture->GetDesc(&description);
        // Covers only what both textures have. Going from 800 by 600 to 1000 by 500 copies 800 by
        // 500, and the strip on the right is not written until the next frame. A back of 0 would
        // make the box empty and copy nothing.
        const D3D11_BOX common{.right = std::min<UINT>(frame_size_.Width, description.Width),
                               .bottom = std::min<UINT>(frame_size_.Height, description.Height),
                               .back = 1};
        direct3d_.context->CopySubresourceRegion(converter.copy_texture(), 0, 0, 0, 0, texture.get(), 0,
                                                 &common);
        TRY(discard_frame());
        // Replaced last, so that a failure above leaves the old converter in use.
        converter_ = std::move(converter);
        return {};
    }

    Result<void> discard_frame() override { return close_object(std::exchange(frame_, {})); }

    Result<VideoSurface> convert_frame(std::int64_t frame_number) override {
        return converter_.convert(frame_number);
    }

    // Can run twice, once by the caller and once from the destructor, because each member is
    // emptied as it is closed. The session goes first, since it delivers into the pool.
    void close() override {
        if (session_)
            close_object(std::exchange(session_, {})).ignore();
        if (frame_pool_)
            close_object(std::exchange(frame_pool_, {})).ignore();
    }

private:
    Result<FrameConverter> new_converter(SizeInt32 size) const {
        return FrameConverter::create(direct3d_.device, direct3d_.context, {size.Width, size.Height},
                                      format_);
    }

    Direct3D direct3d_;
    VideoFormat format_;
    FrameConverter converter_;
    ComPtr<IDirect3D11CaptureFramePool> frame_pool_;
    ComPtr<IGraphicsCaptureSession> session_;
    ComPtr<IDirect3D11CaptureFrame> frame_;
    SizeInt32 frame_size_{};
};

} // namespace

Result<std::unique_ptr<FrameSource>>
start_graphics_capture(const Direct3D& direct3d, IGraphicsCaptureItem* item, const VideoFormat& format) {
    auto capture = std::make_unique<GraphicsCapture>(direct3d, format);
    // If this fails, the destructor closes whatever start had already made.
    TRY(capture->start(item));
    return capture;
}

} // namespace quorvine::platform
