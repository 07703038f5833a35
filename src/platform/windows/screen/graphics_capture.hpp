/*
 * Declares by hand the COM interfaces through which the capture code reaches
 * Windows.Graphics.Capture and its Direct3D interop. A call goes by position in the vtable, not by
 * name, so the order of the methods must not change, and the slot members hold the places of
 * methods that are not called. The IDs at the end let __uuidof work on the interfaces that are
 * asked for by ID.
 */
#pragma once

#include "platform/windows/winrt.hpp"

#include <dxgi.h>

// What we call of Windows.Graphics.Capture. See winrt.hpp for the rules of these declarations.
namespace quorvine::platform {

// Crosses the binary interface by value and by pointer, so it must stay two 32-bit integers with
// the width first.
struct SizeInt32 {
    INT32 Width;
    INT32 Height;
};

// Has the same number as DXGI_FORMAT_B8G8R8A8_UNORM, the format of the converter's input texture,
// so frames can be copied there without conversion.
enum class DirectXPixelFormat : INT32 { B8G8R8A8UIntNormalized = 87 };

struct IDirect3DDevice : IInspectable {};
struct IDirect3DSurface : IInspectable {};

// Derives from IUnknown rather than IInspectable, so its first method is in slot 3, not 6.
struct IDirect3DDxgiInterfaceAccess : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetInterface(REFIID id, void** object) = 0;
};

struct IGraphicsCaptureItemInterop : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateForWindow(HWND window, REFIID id, void** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateForMonitor(HMONITOR monitor, REFIID id, void** item) = 0;
};

// Slots count from 0: IUnknown takes 0 to 2 and IInspectable 3 to 5. The first method declared
// here is therefore slot 6, and get_Size is slot 7.
struct IGraphicsCaptureItem : IInspectable {
    virtual void slot_6() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(SizeInt32* size) = 0;
};

struct IGraphicsCaptureSession : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE StartCapture() = 0;
};

struct IGraphicsCaptureSession3 : IInspectable {
    virtual void slot_6() = 0;
    // The WinRT boolean is one byte, unlike the four-byte BOOL.
    virtual HRESULT STDMETHODCALLTYPE put_IsBorderRequired(boolean required) = 0;
};

struct IDirect3D11CaptureFrame : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Surface(IDirect3DSurface** surface) = 0;
    virtual void slot_7() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentSize(SizeInt32* size) = 0;
};

struct IDirect3D11CaptureFramePool : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Recreate(IDirect3DDevice* device, DirectXPixelFormat format,
                                               INT32 buffers, SizeInt32 size) = 0;
    // An empty pool gives success and a null frame, so callers must check both.
    virtual HRESULT STDMETHODCALLTYPE TryGetNextFrame(IDirect3D11CaptureFrame** frame) = 0;
    virtual void slot_8() = 0;
    virtual void slot_9() = 0;
    // Slot 10, after Recreate in 6, TryGetNextFrame in 7 and the two placeholders.
    virtual HRESULT STDMETHODCALLTYPE CreateCaptureSession(IGraphicsCaptureItem* item,
                                                           IGraphicsCaptureSession** session) = 0;
};

struct IDirect3D11CaptureFramePoolStatics2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateFreeThreaded(IDirect3DDevice* device, DirectXPixelFormat format,
                                                         INT32 buffers, SizeInt32 size,
                                                         IDirect3D11CaptureFramePool** pool) = 0;
};

using CreateDirect3D11DeviceFromDXGIDevice = HRESULT WINAPI(IDXGIDevice* device, IInspectable** wrapped);

} // namespace quorvine::platform

// These stand outside the namespace because the macro specialises a global template. An interface
// that only arrives as a typed result, such as IDirect3D11CaptureFrame, needs no entry; one that
// is passed to as or __uuidof does.
__CRT_UUID_DECL(quorvine::platform::IDirect3DDevice, 0xa37624ab, 0x8d5f, 0x4650, 0x9d, 0x3e, 0x9e, 0xae, 0x3d,
                0x9b, 0xc6, 0x70)
__CRT_UUID_DECL(quorvine::platform::IDirect3DDxgiInterfaceAccess, 0xa9b3d012, 0x3df2, 0x4ee3, 0xb8, 0xd1,
                0x86, 0x95, 0xf4, 0x57, 0xd3, 0xc1)
__CRT_UUID_DECL(quorvine::platform::IGraphicsCaptureItemInterop, 0x3628e81b, 0x3cac, 0x4c60, 0xb7, 0xf4, 0x23,
                0xce, 0x0e, 0x0c, 0x33, 0x56)
__CRT_UUID_DECL(quorvine::platform::IGraphicsCaptureItem, 0x79c3f95b, 0x31f7, 0x4ec2, 0xa4, 0x64, 0x63, 0x2e,
                0xf5, 0xd3, 0x07, 0x60)
__CRT_UUID_DECL(quorvine::platform::IGraphicsCaptureSession3, 0xf2cdd966, 0x22ae, 0x5ea1, 0x95, 0x96, 0x3a,
                0x28, 0x93, 0x44, 0xc3, 0xbe)
__CRT_UUID_DECL(quorvine::platform::IDirect3D11CaptureFramePoolStatics2, 0x589b103f, 0x6bbc, 0x5df5, 0xa9,
                0x91, 0x02, 0xe2, 0x8b, 0x3b, 0x66, 0xd5)
