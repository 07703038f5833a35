#include "platform/windows/shell/webview2.hpp"

#include "base/owned.hpp"
#include "platform/folders.hpp"
#include "platform/windows/native_window.hpp"

namespace quorvine::platform::webview2 {
namespace {

using LoaderEntry = HRESULT WINAPI(PCWSTR browser_folder, PCWSTR data_folder, IUnknown* options,
                                   EnvironmentCreatedHandler*);
using RuntimeEntry = HRESULT WINAPI(bool, INT32 runtime_type, PCWSTR data_folder, IUnknown* options,
                                    EnvironmentCreatedHandler*);

constexpr INT32 installed_runtime = 0;
constexpr wchar_t runtime_key[] =
    LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";

/// By its full path only, so that no library is picked up from the working folder. It stays loaded.
HMODULE load_library(const Path& path) {
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

LoaderEntry* find_loader() {
    const Result<Path> executable = executable_path();
    if (!executable)
        return nullptr;
    return find_export<LoaderEntry>(load_library(executable->parent_path() / L"WebView2Loader.dll"),
                                    "CreateCoreWebView2EnvironmentWithOptions");
}

RuntimeEntry* find_runtime(HKEY root) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, runtime_key, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    const Owned<HKEY__, ::RegCloseKey> owner(key);
    wchar_t folder[1024];
    DWORD bytes = sizeof folder;
    if (::RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, folder, &bytes) != ERROR_SUCCESS)
        return nullptr;
    return find_export<RuntimeEntry>(
        load_library(Path(folder) / LR"(EBWebView\x64\EmbeddedBrowserWebView.dll)"),
        "CreateWebViewEnvironmentWithOptionsInternal");
}

/// The loader is the documented way in, so it is preferred wherever it has been shipped.
Result<void> request_environment(const std::wstring& data_folder, EnvironmentCreatedHandler* handler) {
    if (LoaderEntry* loader = find_loader())
        return check_hresult(loader(nullptr, data_folder.c_str(), nullptr, handler));
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        if (RuntimeEntry* runtime = find_runtime(root))
            return check_hresult(runtime(true, installed_runtime, data_folder.c_str(), nullptr, handler));
    return fail("Microsoft Edge WebView2 ランタイムが見つかりません");
}

/// Makes a request that answers through a handler, and waits for the object.
template <class Interface, class Created, class Request>
Result<ComPtr<Created>> await_created(Request request) {
    const auto answer = std::make_shared<std::optional<Result<ComPtr<Created>>>>();
    const auto handler = make_handler<Interface>([answer](HRESULT result, Created* created) {
        if (SUCCEEDED(result) && created)
            answer->emplace(ComPtr<Created>::share(created));
        else
            answer->emplace(fail(check_hresult(FAILED(result) ? result : E_POINTER).error()));
    });
    TRY(request(handler.get()));
    TRY(pump_messages_until([&] { return answer->has_value(); }));
    return **answer;
}

} // namespace

Result<void> restrict_settings(Settings& settings) {
    const auto refused = [](std::string_view setting) {
        return fmt::format("WebView2 の設定 {} を切れません: ", setting);
    };
    TRY(check_hresult(settings.put_IsWebMessageEnabled(FALSE)).context(refused("IsWebMessageEnabled")));
    TRY(check_hresult(settings.put_AreHostObjectsAllowed(FALSE)).context(refused("AreHostObjectsAllowed")));
    TRY(check_hresult(settings.put_AreDevToolsEnabled(FALSE)).context(refused("AreDevToolsEnabled")));
    return check_hresult(settings.put_IsStatusBarEnabled(FALSE)).context(refused("IsStatusBarEnabled"));
}

Result<ComPtr<Controller>> create_controller(HWND parent, const Path& data_folder) {
    const ComPtr<IUnknown> created = TRY(await_created<EnvironmentCreatedHandler, IUnknown>(
        [&](auto* handler) { return request_environment(long_path(data_folder), handler); }));
    const ComPtr<Environment> environment = TRY(created.as<Environment>());
    return await_created<ControllerCreatedHandler, Controller>([&](auto* handler) {
        return check_hresult(environment->CreateCoreWebView2Controller(parent, handler));
    });
}

} // namespace quorvine::platform::webview2
