#pragma once

#include "base/date_time.hpp"
#include "base/path.hpp"
#include "base/result.hpp"

#include <windows.h>

namespace quorvine::platform {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

/// The system's own sentence for an error code or HRESULT; empty when it has none.
std::string system_message(DWORD code);

tl::unexpected<Error> fail_with_last_error(DWORD code = ::GetLastError());
/// Success for a call that returned true, else the thread's last error.
Result<void> check_win32(BOOL succeeded);
/// A failure reads "0x80004005 " and the system's sentence.
Result<void> check_hresult(HRESULT result);
/// For a failure inside a longer text, which reads the system's sentence and " (0x80004005)".
Result<void> check_hresult_in_words(HRESULT result);

/// Absolute and, where it is too long for the ordinary form, with the "\\?\" prefix.
std::wstring long_path(const Path& path);

Path windows_folder();

DateTime from_file_time(const FILETIME& time);
FILETIME to_file_time(const DateTime& time);

/// A kernel handle. Both of Win32's values for "none" count as empty.
class Handle {
public:
    explicit Handle(HANDLE value = nullptr) : value_(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
    Handle(Handle&& other) noexcept : value_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~Handle() {
        if (value_)
            ::CloseHandle(value_);
    }

    HANDLE get() const { return value_; }
    HANDLE release() { return std::exchange(value_, nullptr); }
    explicit operator bool() const { return value_ != nullptr; }

private:
    HANDLE value_;
};

/// An export that not every Windows has; null when it is missing.
template <class Function>
Function* find_export(HMODULE library, const char* name) {
    return library ? reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(library, name)))
                   : nullptr;
}

} // namespace quorvine::platform
