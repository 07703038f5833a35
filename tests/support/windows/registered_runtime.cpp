#include "support/windows/registered_runtime.hpp"

#include "platform/files.hpp"
#include "platform/windows/win32.hpp"

namespace quorvine::test {
namespace {

constexpr std::wstring_view runtime_key =
    LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
constexpr wchar_t runtime_value[] = L"EBWebView";
// The product reads the key in the 32-bit view.
constexpr REGSAM view = KEY_WOW64_32KEY;

Result<void> check(LSTATUS status) {
    return status == ERROR_SUCCESS ? Result<void>() : platform::fail_with_last_error(status);
}

class Key {
public:
    /// Null when the key does not exist.
    static std::optional<Key> open(std::wstring_view path, REGSAM access) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, std::wstring(path).c_str(), 0, access | view, &key) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return Key(key);
    }
    Key(Key&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    Key& operator=(Key&&) = delete;
    ~Key() {
        if (key_)
            ::RegCloseKey(key_);
    }

    HKEY get() const { return key_; }

private:
    explicit Key(HKEY key) : key_(key) {}

    HKEY key_;
};

/// The outermost key of the path that does not exist yet; empty when the whole path does.
std::wstring first_missing(std::wstring_view path) {
    for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
        const std::wstring_view prefix = path.substr(0, end);
        if (!Key::open(prefix, KEY_READ))
            return std::wstring(prefix);
        if (end == std::wstring_view::npos)
            return {};
    }
}

} // namespace

RegisteredRuntime::RegisteredRuntime() {
    folder_.write("EBWebView/x64/EmbeddedBrowserWebView.dll",
                  must(platform::read_file(with_extension(built_program("webview2_standin"), "dll"))));
    created_ = first_missing(runtime_key);
    if (created_.empty()) {
        const std::optional<Key> key = Key::open(runtime_key, KEY_QUERY_VALUE);
        DWORD type = 0;
        DWORD size = 0;
        if (key &&
            ::RegQueryValueExW(key->get(), runtime_value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            Value value{type, std::vector<unsigned char>(size)};
            must(check(
                ::RegQueryValueExW(key->get(), runtime_value, nullptr, nullptr, value.bytes.data(), &size)));
            value.bytes.resize(size);
            previous_ = std::move(value);
        }
    }

    const std::wstring folder = platform::long_path(folder_.path());
    HKEY key = nullptr;
    must(check(::RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(runtime_key).c_str(), 0, nullptr, 0,
                                 KEY_SET_VALUE | view, nullptr, &key, nullptr)));
    const LSTATUS set =
        ::RegSetValueExW(key, runtime_value, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                         (folder.size() + 1) * sizeof(wchar_t));
    ::RegCloseKey(key);
    must(check(set));
}

RegisteredRuntime::~RegisteredRuntime() {
    if (!created_.empty()) {
        const std::size_t last = created_.rfind(L'\\');
        if (last == std::wstring::npos)
            ::RegDeleteTreeW(HKEY_CURRENT_USER, created_.c_str());
        else if (const std::optional<Key> parent = Key::open(created_.substr(0, last), KEY_ALL_ACCESS))
            ::RegDeleteTreeW(parent->get(), created_.substr(last + 1).c_str());
        return;
    }
    const std::optional<Key> key = Key::open(runtime_key, KEY_SET_VALUE);
    if (!key)
        return;
    if (previous_)
        ::RegSetValueExW(key->get(), runtime_value, 0, previous_->type, previous_->bytes.data(),
                         previous_->bytes.size());
    else
        ::RegDeleteValueW(key->get(), runtime_value);
}

} // namespace quorvine::test
