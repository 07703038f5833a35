#include "platform/thread.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {

void name_current_thread(const std::string& name) {
    using SetDescription = HRESULT WINAPI(HANDLE, PCWSTR);
    if (auto* describe =
            find_export<SetDescription>(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription"))
        describe(::GetCurrentThread(), widen(name).c_str());
}

} // namespace quorvine::platform
