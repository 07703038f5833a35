/*
 * Creates the Direct3D device that capture and encoding share, and makes the items that can be
 * captured with it. create_capture_device builds the device and its WinRT wrapper. enable_capture
 * must then succeed before primary_monitor or window is called, because both go through the
 * factory it fetches. The CaptureItem they return passes the device and the item on to
 * start_graphics_capture.
 */
#include "platform/windows/screen/frame_source.hpp"

#include <d3d10_1.h>

namespace quorvine::platform {
namespace {

// Keeps its own references to the device and the item, so it can outlive the Direct3DDevice that
// made it.
class CaptureItem final : public CaptureTarget {
public:
    CaptureItem(Direct3D direct3d, ComPtr<IGraphicsCaptureItem> item)
        : direct3d_(std::move(direct3d)), item_(std::move(item)) {}

    Result<std::unique_ptr<FrameSource>> start_frame_source(const VideoFormat& format) override {
        return start_graphics_capture(direct3d_, item_.get(), format);
    }

private:
    Direct3D direct3d_;
    ComPtr<IGraphicsCaptureItem> item_;
};

class Direct3DDevice final : public CaptureDevice {
public:
    explicit Direct3DDevice(Direct3D direct3d) : direct3d_(std::move(direct3d)) {}

    Result<void> enable_capture() override {
        return check_hresult_in_words(
            get_activation_factory(L"Windows.Graphics.Capture.GraphicsCaptureItem", items_));
    }

    Result<std::unique_ptr<CaptureTarget>> primary_monitor() override {
        // The top left corner of the primary monitor is at (0, 0) by definition, so this point
        // finds it.
        const HMONITOR monitor = ::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
        ComPtr<IGraphicsCaptureItem> item;
        TRY(check_hresult_in_words(
            items_->CreateForMonitor(monitor, __uuidof(IGraphicsCaptureItem), item.put_void())));
        return std::make_unique<CaptureItem>(direct3d_, std::move(item));
    }

    Result<std::unique_ptr<CaptureTarget>> window(std::uintptr_t handle) override {
        ComPtr<IGraphicsCaptureItem> item;
        TRY(check_hresult_in_words(items_->CreateForWindow(reinterpret_cast<HWND>(handle),
                                                           __uuidof(IGraphicsCaptureItem), item.put_void())));
        return std::make_unique<CaptureItem>(direct3d_, std::move(item));
    }

    // Borrowed: no reference is added, so the caller must not release it.
    void* native() const override { return direct3d_.device.get(); }

private:
    Direct3D direct3d_;
    ComPtr<IGraphicsCaptureItemInterop> items_;
};

Result<ComPtr<IDirect3DDevice>> to_winrt_device(const ComPtr<ID3D11Device>& device) {
    const auto dxgi_device = TRY(device.as<IDXGIDevice>(check_hresult_in_words));
    // Looked up at run time, so that a system without this export gets E_NOTIMPL here. The module
    // handle can be had without loading anything, because D3D11CreateDevice has already run from
    // the same library.
    auto* wrap = find_export<CreateDirect3D11DeviceFromDXGIDevice>(::GetModuleHandleW(L"d3d11.dll"),
                                                                   "CreateDirect3D11DeviceFromDXGIDevice");
    ComPtr<IInspectable> wrapped;
    TRY(check_hresult_in_words(wrap ? wrap(dxgi_device.get(), wrapped.put()) : E_NOTIMPL));
    return wrapped.as<IDirect3DDevice>(check_hresult_in_words);
}

} // namespace

Result<std::unique_ptr<CaptureDevice>> create_capture_device() {
    Direct3D direct3d;
    // The flags ask for what later steps depend on: BGRA textures for the captured frames and
    // video support for the processor in FrameConverter.
    TRY(check_hresult_in_words(
        ::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                            D3D11_CREATE_DEVICE_BGRA_SUPPORT | D3D11_CREATE_DEVICE_VIDEO_SUPPORT, nullptr, 0,
                            D3D11_SDK_VERSION, direct3d.device.put(), nullptr, direct3d.context.put())));
    // The encoder uses the same device from threads of its own.
    const auto threading = TRY(direct3d.context.as<ID3D10Multithread>(check_hresult_in_words));
    threading->SetMultithreadProtected(TRUE);

    direct3d.winrt_device = TRY(to_winrt_device(direct3d.device));
    return std::make_unique<Direct3DDevice>(std::move(direct3d));
}

} // namespace quorvine::platform
