#include "platform/surface_pool.hpp"
#include "platform/windows/encoder/sink_writer.hpp"
#include "platform/windows/encoder/surface_hold.hpp"
#include "support/testing.hpp"

#include "platform/windows/media_foundation.hpp"

#include <d3d11.h>
#include <mferror.h>

#include <atomic>
#include <functional>
#include <vector>

namespace quorvine::platform {
namespace {

using test::must;

/// A wrapped texture of the test's own, which keeps what it is given under a key, as the system's does,
/// until it is released itself.
class KeepingBuffer final : public IMFMediaBuffer, public IMFDXGIBuffer {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IMFMediaBuffer))
            *object = static_cast<IMFMediaBuffer*>(this);
        else if (id == __uuidof(IMFDXGIBuffer))
            *object = static_cast<IMFDXGIBuffer*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Lock(BYTE**, DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unlock() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentLength(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCurrentLength(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetResource(REFIID, void** object) override {
        return *object = nullptr, E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSubresourceIndex(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnknown(REFIID key, REFIID id, void** object) override {
        for (const auto& [kept_key, value] : kept_)
            if (kept_key == key)
                return value->QueryInterface(id, object);
        return *object = nullptr, MF_E_ATTRIBUTENOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE SetUnknown(REFIID key, IUnknown* value) override {
        std::erase_if(kept_, [&](const auto& entry) { return entry.first == key; });
        if (value)
            kept_.emplace_back(key, ComPtr<IUnknown>::share(value));
        return S_OK;
    }

private:
    ~KeepingBuffer() = default;

    std::atomic<ULONG> references_ = 1;
    std::vector<std::pair<GUID, ComPtr<IUnknown>>> kept_;
};

/// A colour texture, which every device makes and which holds as an NV12 one does, on the software device
/// that every system has.
ComPtr<ID3D11Texture2D> warp_texture() {
    ComPtr<ID3D11Device> device;
    EXPECT_EQ(::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                  device.put(), nullptr, nullptr),
              S_OK);
    if (!device)
        return {};
    const D3D11_TEXTURE2D_DESC description{.Width = 64,
                                           .Height = 64,
                                           .MipLevels = 1,
                                           .ArraySize = 1,
                                           .Format = DXGI_FORMAT_B8G8R8A8_UNORM,
                                           .SampleDesc = {.Count = 1},
                                           .Usage = D3D11_USAGE_DEFAULT,
                                           .BindFlags = D3D11_BIND_RENDER_TARGET};
    ComPtr<ID3D11Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(&description, nullptr, texture.put()), S_OK);
    return texture;
}

/// The system's wrapping of a texture, as the encoder makes it.
ComPtr<IMFMediaBuffer> systems_buffer() {
    const ComPtr<ID3D11Texture2D> texture = warp_texture();
    if (!texture)
        return {};
    ComPtr<IMFMediaBuffer> buffer;
    EXPECT_EQ(::MFCreateDXGISurfaceBuffer(__uuidof(ID3D11Texture2D), texture.get(), 0, FALSE, buffer.put()),
              S_OK);
    return buffer;
}

/// A sink writer of the test's own, which keeps the samples that it is given, as the system's keeps those
/// in its queue, until the test lets go of them.
class KeepingWriter final : public ComObject<IMFSinkWriter> {
public:
    HRESULT STDMETHODCALLTYPE WriteSample(DWORD, IMFSample* sample) override {
        samples.push_back(ComPtr<IMFSample>::share(sample));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE AddStream(IMFMediaType*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetInputMediaType(DWORD, IMFMediaType*, IMFAttributes*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BeginWriting() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendStreamTick(DWORD, LONGLONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PlaceMarker(DWORD, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NotifyEndOfSegment(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Flush(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Finalize() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetServiceForStream(DWORD, REFGUID, REFIID, void** object) override {
        return *object = nullptr, E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetStatistics(DWORD, MF_SINK_WRITER_STATISTICS*) override { return E_NOTIMPL; }

    std::vector<ComPtr<IMFSample>> samples;
};

// The recorder lets go of its own copy of a picture's hold as soon as it has handed the picture over; the
// surface stays out of the pool for as long as the buffer that the sink writer was given lives, and comes
// back once the buffer is released, however late that is. The same with a buffer that keeps what it is
// given, and with the system's own.
TEST(WindowsEncoder, APicturesSurfaceIsKeptUntilItsBufferIsReleased) {
    const MediaFoundation media;
    ASSERT_EQ(media.result(), S_OK);
    const std::pair<std::string_view, std::function<ComPtr<IMFMediaBuffer>()>> buffers[] = {
        {"a buffer that keeps what it is given",
         [] { return ComPtr<IMFMediaBuffer>::adopt(new KeepingBuffer); }},
        {"the system's buffer of a texture", systems_buffer},
    };
    for (const auto& [name, make] : buffers) {
        SCOPED_TRACE(name);
        SurfacePool pool(4);
        ComPtr<IMFMediaBuffer> buffer = make();
        ASSERT_TRUE(buffer);
        {
            SurfacePool::Lease lease = must(pool.take());
            ASSERT_EQ(lease.index, 0U);
            must(hold_surface(buffer, std::move(lease.hold)));
        }
        EXPECT_EQ(must(pool.take()).index, 1U);
        EXPECT_EQ(must(pool.take()).index, 1U);
        buffer = {};
        EXPECT_EQ(must(pool.take()).index, 0U);
        EXPECT_EQ(pool.size(), 2U);
    }
}

// The encoder hands each frame's hold over with the frame: the surface stays out of the pool for as long as
// the sink writer keeps the frame's sample, although the recorder's own copy of the hold is gone, and comes
// back once the writer lets go of it.
TEST(WindowsEncoder, AFramesSurfaceIsKeptForAsLongAsTheSinkWriterKeepsItsSample) {
    const MediaFoundation media;
    ASSERT_EQ(media.result(), S_OK);
    const ComPtr<ID3D11Texture2D> texture = warp_texture();
    ASSERT_TRUE(texture);
    const auto writer = ComPtr<KeepingWriter>::adopt(new KeepingWriter);
    const std::unique_ptr<Encoder> encoder = sink_writer_encoder(
        ComPtr<IMFSinkWriter>::share(writer.get()), {.frame_duration = QpcTime(333'333)}, std::nullopt);
    SurfacePool pool(4);
    {
        SurfacePool::Lease lease = must(pool.take());
        ASSERT_EQ(lease.index, 0U);
        must(encoder->write_video_frame({.native = texture.get(), .hold = std::move(lease.hold)},
                                        std::chrono::nanoseconds::zero()));
    }
    ASSERT_EQ(writer->samples.size(), 1U);
    EXPECT_EQ(must(pool.take()).index, 1U);
    writer->samples.clear();
    EXPECT_EQ(must(pool.take()).index, 0U);
}

// Each sample is written at its frame's time, rounded to the writer's 100 ns, for one interval: a picture
// held over slots without a frame is told by the gap before the next sample's time.
TEST(WindowsEncoder, EachFrameIsWrittenAtItsTimeAndAHeldPictureLeavesAGap) {
    const MediaFoundation media;
    ASSERT_EQ(media.result(), S_OK);
    const ComPtr<ID3D11Texture2D> texture = warp_texture();
    ASSERT_TRUE(texture);
    const auto writer = ComPtr<KeepingWriter>::adopt(new KeepingWriter);
    const std::unique_ptr<Encoder> encoder = sink_writer_encoder(
        ComPtr<IMFSinkWriter>::share(writer.get()), {.frame_duration = QpcTime(333'333)}, std::nullopt);
    constexpr std::chrono::nanoseconds interval(33'333'333);
    for (const int slot : {0, 1, 5})
        must(encoder->write_video_frame({.native = texture.get()}, interval * slot));

    std::vector<std::pair<LONGLONG, LONGLONG>> written;
    for (const ComPtr<IMFSample>& sample : writer->samples) {
        LONGLONG time = -1;
        LONGLONG duration = -1;
        EXPECT_EQ(sample->GetSampleTime(&time), S_OK);
        EXPECT_EQ(sample->GetSampleDuration(&duration), S_OK);
        written.emplace_back(time, duration);
    }
    EXPECT_THAT(written, testing::ElementsAre(std::pair<LONGLONG, LONGLONG>{0, 333'333},
                                              std::pair<LONGLONG, LONGLONG>{333'333, 333'333},
                                              std::pair<LONGLONG, LONGLONG>{1'666'667, 333'333}));
}

} // namespace
} // namespace quorvine::platform
