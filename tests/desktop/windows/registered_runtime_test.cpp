#include "platform/windows/win32.hpp"
#include "support/testing.hpp"
#include "support/windows/registered_runtime.hpp"

#include <tuple>

namespace quorvine::test {
namespace {

const std::wstring runtime_key =
    LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";

/// For the length of the test the user's keys are a scratch key of their own, so that the test never
/// changes a runtime that the machine has registered.
class ScratchUserKeys {
public:
    ScratchUserKeys() : name_(L"Software\\quorvine-test-" + std::to_wstring(::GetCurrentProcessId())) {
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key_, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, key_), ERROR_SUCCESS);
    }
    ScratchUserKeys(const ScratchUserKeys&) = delete;
    ScratchUserKeys& operator=(const ScratchUserKeys&) = delete;
    ~ScratchUserKeys() {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(key_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    }

private:
    std::wstring name_;
    HKEY key_ = nullptr;
};

using Value = std::tuple<std::wstring, std::wstring, std::wstring>;

void put(const Value& value) {
    const auto& [path, name, text] = value;
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               (text.size() + 1) * sizeof(wchar_t)),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

std::optional<std::wstring> text_of(const std::wstring& path, const std::wstring& name) {
    wchar_t text[MAX_PATH * 2] = {};
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY,
                       nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return text;
}

bool key_exists(const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// A machine whose user has a runtime of their own, or other programs' keys beside it, keeps them.
TEST(RegisteredRuntime, ItsEndPutsBackWhatTheUsersKeysHeldBefore) {
    struct Case {
        std::string name;
        std::vector<Value> before;
        std::optional<std::wstring> runtime_after;
        std::wstring gone_after;
    };
    const std::vector<Case> cases{
        {"no runtime's keys",
         {{LR"(SOFTWARE\Microsoft)", L"kept", L"1"}},
         std::nullopt,
         LR"(SOFTWARE\Microsoft\EdgeUpdate)"},
        {"the runtime's key with another value and a subkey",
         {{runtime_key, L"pv", L"120.0.2210.91"}, {runtime_key + L"\\Extra", L"kept", L"1"}},
         std::nullopt,
         {}},
        {"a runtime installed for the user",
         {{runtime_key, L"EBWebView", LR"(C:\Runtime\120.0.2210.91)"},
          {runtime_key, L"pv", L"120.0.2210.91"}},
         LR"(C:\Runtime\120.0.2210.91)",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchUserKeys keys;
        for (const Value& value : c.before)
            put(value);
        {
            const RegisteredRuntime registered;
            const std::optional<std::wstring> folder = text_of(runtime_key, L"EBWebView");
            ASSERT_TRUE(folder);
            EXPECT_NE(folder, c.runtime_after);
            EXPECT_NE(::GetFileAttributesW(folder->c_str()), INVALID_FILE_ATTRIBUTES);
        }
        for (const auto& [path, name, text] : c.before)
            if (name != L"EBWebView") {
                EXPECT_EQ(text_of(path, name), text) << platform::narrow(path + L"\\" + name);
            }
        EXPECT_EQ(text_of(runtime_key, L"EBWebView"), c.runtime_after);
        if (!c.gone_after.empty()) {
            EXPECT_FALSE(key_exists(c.gone_after));
        }
    }
}

} // namespace
} // namespace quorvine::test
