#include "platform/self_update.hpp"

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/child.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/linux/posix.hpp"

#include <sys/stat.h>

namespace quorvine::platform {
namespace {

Result<void> replace_executable(const Path& executable, std::string_view package) {
    const Path temporary = with_suffix(executable, ".update");
    const ScopeExit clean_up([&] { remove_file(temporary).ignore(); });
    {
        File file = TRY(File::open(temporary, OpenMode::Replace));
        TRY(file.write(package));
        TRY(check_errno(::fchmod(static_cast<int>(file.native()), 0755)));
        // Unlike a recording's, this flush is a condition: a cut could leave under the program's name one
        // that cannot start, while the update can wait for a disk that writes.
        TRY(file.sync());
    }
    // Once the new program has the name, the update is done, whatever a later flush answers.
    TRY(rename_durably(temporary, executable));
    return {};
}

/// Started while we still run, the new version would take itself for a second instance and leave.
Result<Command> restart_command(const Path& executable) {
    constexpr const char* wait_then_run = R"(while kill -0 "$0"; do sleep 0.1; done; exec "$@")";
    Command command{"/bin/sh", {"-c", wait_then_run, std::to_string(::getpid()), executable.native()}};
    const std::string command_line = TRY(read_file("/proc/self/cmdline"));
    const std::vector<std::string_view> words = split(command_line, {"\0", 1});
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        command.arguments.emplace_back(words[i]);
    return command;
}

} // namespace

const std::string_view update_platform = "linux-x86_64";

Result<void> start_self_update(std::string_view package) {
    const Path executable = TRY(executable_path());
    const Command restart = TRY(restart_command(executable));
    TRY(replace_executable(executable, package));
    return start_detached(restart);
}

} // namespace quorvine::platform
