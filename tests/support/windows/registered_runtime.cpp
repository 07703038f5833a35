#include "support/windows/registered_runtime.hpp"

#include "platform/files.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::test {
namespace {

constexpr wchar_t runtime_key[] =
    LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";

Result<void> check(LSTATUS status) {
    return status == ERROR_SUCCESS ? Result<void>() : platform::fail_with_last_error(status);
}

} // namespace

RegisteredRuntime::RegisteredRuntime() {
    folder_.write("EBWebView/x64/EmbeddedBrowserWebView.dll",
                  must(platform::read_file(with_extension(built_program("webview2_standin"), "dll"))));
    const std::wstring value = platform::long_path(folder_.path());
    HKEY key = nullptr;
    must(check(::RegCreateKeyExW(HKEY_CURRENT_USER, runtime_key, 0, nullptr, 0,
                                 KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr)));
    const LSTATUS set =
        ::RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         (value.size() + 1) * sizeof(wchar_t));
    ::RegCloseKey(key);
    must(check(set));
}

RegisteredRuntime::~RegisteredRuntime() {
    ::RegDeleteKeyExW(HKEY_CURRENT_USER, runtime_key, KEY_WOW64_32KEY, 0);
}

} // namespace quorvine::test
