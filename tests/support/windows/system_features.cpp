#include "support/windows/system_features.hpp"

#include "platform/windows/media_foundation.hpp"
#include "platform/windows/winrt.hpp"

#include <d3d11.h>
#include <mfapi.h>
#include <mfidl.h>
#include <shlobj.h>

#include <algorithm>

namespace quorvine::test {

using platform::ComApartment;
using platform::ComPtr;
using platform::HString;

bool has_runtime_class(std::wstring_view name) {
    const ComApartment apartment;
    ComPtr<IInspectable> factory;
    return SUCCEEDED(apartment.result_in_any_model()) &&
           SUCCEEDED(
               ::RoGetActivationFactory(HString(name).get(), __uuidof(IInspectable), factory.put_void()));
}

bool has_hardware_direct3d() {
    ComPtr<ID3D11Device> device;
    return SUCCEEDED(::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                         D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                                         device.put(), nullptr, nullptr));
}

bool has_graphics_capture() {
    return has_runtime_class(L"Windows.Graphics.Capture.GraphicsCaptureItem") && has_hardware_direct3d();
}

bool has_h264_encoder() {
    const platform::MediaFoundation media;
    if (FAILED(media.result()))
        return false;
    const MFT_REGISTER_TYPE_INFO output{MFMediaType_Video, MFVideoFormat_H264};
    IMFActivate** found = nullptr;
    UINT32 count = 0;
    const HRESULT listed =
        ::MFTEnumEx(MFT_CATEGORY_VIDEO_ENCODER, MFT_ENUM_FLAG_ALL, nullptr, &output, &found, &count);
    for (UINT32 index = 0; index < count; ++index)
        found[index]->Release();
    ::CoTaskMemFree(found);
    return SUCCEEDED(listed) && count > 0;
}

bool has_process_loopback() {
    using GetVersion = LONG WINAPI(OSVERSIONINFOW*);
    auto* get_version = platform::find_export<GetVersion>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW)};
    return get_version && get_version(&version) == 0 && version.dwMajorVersion >= 10 &&
           version.dwBuildNumber >= 20348;
}

bool has_recycle_bin() {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ComPtr<IShellItem> bin;
    ComPtr<IEnumShellItems> items;
    return SUCCEEDED(apartment.result_in_any_model()) &&
           SUCCEEDED(::SHGetKnownFolderItem(FOLDERID_RecycleBinFolder, KF_FLAG_DEFAULT, nullptr,
                                            __uuidof(IShellItem), bin.put_void())) &&
           SUCCEEDED(
               bin->BindToHandler(nullptr, BHID_EnumItems, __uuidof(IEnumShellItems), items.put_void()));
}

namespace {

/// The runtime's folder ends in its version, four numbers; a stand-in that a test registers does not.
bool names_a_version(std::wstring_view folder) {
    const std::wstring_view last = folder.substr(folder.find_last_of(L'\\') + 1);
    int numbers = 0;
    for (std::size_t at = 0; at <= last.size(); ++numbers) {
        const std::size_t dot = std::min(last.find(L'.', at), last.size());
        const std::wstring_view number = last.substr(at, dot - at);
        if (number.empty() ||
            !std::ranges::all_of(number, [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; }))
            return false;
        at = dot + 1;
    }
    return numbers == 4;
}

} // namespace

bool has_webview2_runtime() {
    constexpr wchar_t key[] =
        LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        wchar_t folder[1024];
        DWORD bytes = sizeof folder;
        if (::RegGetValueW(root, key, L"EBWebView", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, folder,
                           &bytes) != ERROR_SUCCESS ||
            !names_a_version(folder))
            continue;
        const std::wstring library = std::wstring(folder) + LR"(\EBWebView\x64\EmbeddedBrowserWebView.dll)";
        if (::GetFileAttributesW(library.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

} // namespace quorvine::test
