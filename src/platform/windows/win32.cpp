#include "platform/windows/win32.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "platform/folders.hpp"

namespace quorvine::platform {
namespace {

constexpr std::uint64_t ticks_per_second = 10'000'000;
constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;

ErrorKind kind_of(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ErrorKind::NotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return ErrorKind::AlreadyExists;
    case ERROR_ACCESS_DENIED:
        return ErrorKind::PermissionDenied;
    // Another program holds the file without sharing it, or a lock over the bytes asked for, as a virus
    // scanner or a sync client does for a moment: no right is refused, and the folder takes files.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return ErrorKind::InUse;
    case ERROR_WRITE_PROTECT:
        return ErrorKind::ReadOnly;
    default:
        return ErrorKind::Other;
    }
}

} // namespace

std::wstring widen(std::string_view utf8) {
    const std::u16string units = utf8_to_utf16(utf8);
    return {units.begin(), units.end()};
}

std::string narrow(std::wstring_view wide) {
    return utf16_to_utf8(std::u16string(wide.begin(), wide.end()));
}

std::string system_message(DWORD code) {
    wchar_t text[1024];
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          code, 0, text, std::size(text), nullptr);
    return std::string(trim(narrow({text, length})));
}

tl::unexpected<Error> fail_with_last_error(DWORD code) {
    return fail(fmt::format("{} (os error {})", system_message(code), code), kind_of(code));
}

Result<void> check_win32(BOOL succeeded) {
    if (!succeeded)
        return fail_with_last_error();
    return {};
}

Result<void> check_hresult(HRESULT result) {
    if (FAILED(result))
        return fail(fmt::format("0x{:08X} {}", static_cast<DWORD>(result), system_message(result)));
    return {};
}

Result<void> check_hresult_in_words(HRESULT result) {
    if (SUCCEEDED(result))
        return {};
    const std::string code = fmt::format("0x{:08X}", static_cast<DWORD>(result));
    const std::string sentence = system_message(result);
    return fail(sentence.empty() ? code : fmt::format("{} ({})", sentence, code));
}

std::wstring long_path(const Path& path) {
    std::wstring full(::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), full.size(), full.data(), nullptr));
    // A folder must leave room for a short file name inside it.
    if (full.size() < MAX_PATH - 12 || full.starts_with(LR"(\\?\)"))
        return full;
    return full.starts_with(LR"(\\)") ? LR"(\\?\UNC)" + full.substr(1) : LR"(\\?\)" + full;
}

Path windows_folder() {
    return to_path(environment_variable("WINDIR").value_or("C:\\Windows"));
}

DateTime from_file_time(const FILETIME& time) {
    const std::uint64_t ticks = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
    return {static_cast<std::int64_t>(ticks / ticks_per_second) - seconds_from_1601_to_1970,
            static_cast<std::uint32_t>(ticks % ticks_per_second * 100)};
}

FILETIME to_file_time(const DateTime& time) {
    const std::uint64_t seconds = static_cast<std::uint64_t>(time.unix_seconds) + seconds_from_1601_to_1970;
    const std::uint64_t ticks = seconds * ticks_per_second + time.nanoseconds / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace quorvine::platform
