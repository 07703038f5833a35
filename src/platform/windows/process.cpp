#include "platform/process.hpp"

#include "base/owned.hpp"
#include "platform/windows/win32.hpp"

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>

namespace quorvine::platform {

Result<std::vector<ProcessEntry>> list_processes() {
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    TRY(check_win32(static_cast<bool>(snapshot)));

    std::vector<ProcessEntry> processes;
    PROCESSENTRY32W entry{.dwSize = sizeof entry};
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry))
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID, narrow(entry.szExeFile)});
    return processes;
}

/// By the list again: a game's protection against cheats takes note of who opens its process.
bool is_still_running(const ProcessEntry& process) {
    const Result<std::vector<ProcessEntry>> processes = list_processes();
    return processes && std::ranges::any_of(*processes, [&](const ProcessEntry& listed) {
               return listed.id == process.id && listed.name == process.name;
           });
}

std::uint32_t current_process_id() {
    return ::GetCurrentProcessId();
}

std::vector<std::string> start_process(int, char**) {
    // main's own arguments are in the ANSI code page and may have lost characters.
    int count = 0;
    const Owned<wchar_t*, ::LocalFree> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(wide.get()[i]));
    return arguments;
}

void exit_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // ExitProcess would unload libraries, which can wait for a lock that a killed thread held.
    ::TerminateProcess(::GetCurrentProcess(), code);
    std::abort();
}

} // namespace quorvine::platform
