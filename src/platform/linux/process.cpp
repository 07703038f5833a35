#include "platform/process.hpp"

#include "base/numbers.hpp"
#include "base/owned.hpp"
#include "base/text.hpp"
#include "platform/linux/posix.hpp"

#include <dirent.h>
#include <fcntl.h>

#include <csignal>
#include <cstdio>

namespace quorvine::platform {
namespace {

/// One read is enough for the fields we want, and this runs for every process twice a second.
std::string read_beginning(std::uint32_t id, std::string_view name) {
    const Descriptor file(::open(fmt::format("/proc/{}/{}", id, name).c_str(), O_RDONLY | O_CLOEXEC));
    char bytes[1024];
    const ssize_t count = file ? ::read(file.get(), bytes, sizeof bytes) : 0;
    return {bytes, count > 0 ? static_cast<std::size_t>(count) : 0};
}

/// From argv[0], since the kernel's own name is cut at 15 bytes. Under Wine it has backslashes.
std::string_view program_name(std::string_view command_line) {
    const std::string_view program = command_line.substr(0, command_line.find('\0'));
    return program.substr(program.find_last_of("/\\") + 1);
}

/// The line is "id (name) state parent ...", and the name may hold anything.
std::uint32_t parent_in(std::string_view status) {
    const std::optional<TextPair> halves = split_last(status, ") ");
    const std::vector<std::string_view> fields = split(halves ? halves->second : "", " ");
    return fields.size() > 1 ? parse_integer<std::uint32_t>(fields[1]).value_or(0) : 0;
}

} // namespace

Result<std::vector<ProcessEntry>> list_processes() {
    const Owned<DIR, ::closedir> proc(::opendir("/proc"));
    if (!proc)
        return fail_with_errno();

    std::vector<ProcessEntry> processes;
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::optional<std::uint32_t> id = parse_integer<std::uint32_t>(entry->d_name);
        if (!id)
            continue;
        // Kernel threads and processes that have ended have no command line.
        const std::string command_line = read_beginning(*id, "cmdline");
        if (command_line.empty())
            continue;
        const std::uint32_t parent = parent_in(read_beginning(*id, "stat"));
        processes.push_back({*id, parent, std::string(program_name(command_line))});
    }
    return processes;
}

bool is_still_running(const ProcessEntry& process) {
    return program_name(read_beginning(process.id, "cmdline")) == process.name;
}

std::uint32_t current_process_id() {
    return ::getpid();
}

std::vector<std::string> start_process(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return {argv + std::min(argc, 1), argv + argc};
}

void exit_process(int code) {
    std::fflush(stdout);
    ::_exit(code);
}

} // namespace quorvine::platform
