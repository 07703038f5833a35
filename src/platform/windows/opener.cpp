#include "platform/opener.hpp"

#include "platform/windows/com.hpp"

#include <shellapi.h>

namespace quorvine::platform {
namespace {

Result<void> shell_execute(const std::wstring& target, const wchar_t* as_class) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW request{.cbSize = sizeof request,
                              .fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI,
                              .lpFile = target.c_str(),
                              .nShow = SW_SHOWNORMAL,
                              .lpClass = as_class};
    if (as_class)
        request.fMask |= SEE_MASK_CLASSNAME;
    return check_win32(::ShellExecuteExW(&request));
}

} // namespace

Result<void> open_url(const std::string& url) {
    return shell_execute(widen(url), nullptr);
}

Result<void> open_folder(const Path& folder) {
    // Without the class, a program of the same name beside the folder could be started instead.
    return shell_execute(long_path(folder), L"folder");
}

} // namespace quorvine::platform
