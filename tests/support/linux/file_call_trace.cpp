/*
 * Attaches strace to the running process, lets it log file calls to a scratch folder, and turns
 * that log into a list of calls. The constructor returns once the tracer is attached, and stop()
 * ends it before parsing, so calls made in between are covered. parse_log() joins split lines,
 * parse_call() reads one call and paths_in() extracts its paths; find_call() and made_in_order()
 * then search the result.
 */
#include "support/linux/file_call_trace.hpp"

#include "base/text.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

#include <unistd.h>

#include <map>

namespace quorvine::test {
namespace {

// Variants share one name, so a test need not know which of them the library chose.
const std::map<std::string_view, std::string_view> traced_calls{
    {"rename", "rename"},      {"renameat", "rename"}, {"renameat2", "rename"},    {"unlink", "unlink"},
    {"unlinkat", "unlink"},    {"fsync", "fsync"},     {"fdatasync", "fdatasync"}, {"truncate", "truncate"},
    {"ftruncate", "truncate"}, {"mkdir", "mkdir"},     {"mkdirat", "mkdir"},
};

bool is_every_thread_traced() {
    const auto tasks = platform::list_directory("/proc/self/task");
    if (!tasks)
        return false;
    // A thread that ends meanwhile has no readable status and counts as untraced, so the caller
    // simply tries again.
    return std::ranges::all_of(*tasks, [](const platform::DirectoryEntry& task) {
        const std::string status =
            platform::read_file(Path("/proc/self/task") / task.name / "status").value_or("");
        const std::size_t at = status.find("TracerPid:");
        // The 12 characters compared reach the first digit of the tracer's id, which is 0 only
        // when there is no tracer.
        return at != std::string::npos && status.compare(at, 12, "TracerPid:\t0") != 0;
    });
}

/// strace writes every byte outside printable ASCII as "\x" and two hexadecimal digits.
std::string unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
        } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            // With the loop's own step this passes all four characters of "\x41", which became
            // "A".
            i += 3;
        } else {
            // Other escaped characters stand for themselves, as in \" and \\.
            bytes += text[++i];
        }
    }
    return bytes;
}

/// The text of each quoted string and of each descriptor's `<path>` that strace's -y adds.
std::vector<std::string> paths_in(std::string_view arguments) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const bool is_string = arguments[i] == '"';
        // The digit in front marks a descriptor, as in 3</tmp/a>; the "<" after AT_FDCWD is passed
        // over.
        const bool is_descriptor =
            arguments[i] == '<' && i > 0 && std::isdigit(static_cast<unsigned char>(arguments[i - 1]));
        if (!is_string && !is_descriptor)
            continue;
        std::size_t end = i + 1;
        // Steps over an escaped character whole, so that \" does not end the string.
        while (end < arguments.size() && arguments[end] != (is_string ? '"' : '>'))
            end += arguments[end] == '\\' ? 2 : 1;
        paths.push_back(unescape(arguments.substr(i + 1, end - i - 1)));
        i = end;
    }
    return paths;
}

/// One whole call, "name(arguments) = result", with the process id in front taken off.
std::optional<FileCall> parse_call(std::string_view line) {
    const std::size_t open = line.find('(');
    // Searched from the right, because a path may itself contain ") = ". A result that starts with
    // "-" is a failed call and is dropped.
    const std::size_t result = line.rfind(") = ");
    if (open == std::string_view::npos || result == std::string_view::npos || result < open ||
        line.substr(result + 4).starts_with('-'))
        return std::nullopt;
    const auto name = traced_calls.find(line.substr(0, open));
    if (name == traced_calls.end())
        return std::nullopt;
    return FileCall{std::string(name->second), paths_in(line.substr(open + 1, result - open - 1))};
}

std::vector<FileCall> parse_log(std::string_view log) {
    // A call that another thread's interrupted is split into "<unfinished ...>" and "<... resumed>".
    std::map<std::string, std::string> unfinished;
    std::vector<FileCall> calls;
    for (std::string_view line : split(log, "\n")) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            continue;
        const std::string process(line.substr(0, space));
        std::string_view rest = line.substr(space + 1);
        // strace may pad the process id with more than one space.
        while (rest.starts_with(' '))
            rest.remove_prefix(1);
        std::string whole;
        if (const std::size_t cut = rest.find(" <unfinished ...>"); cut != std::string_view::npos) {
            // A thread waits in one call at a time, so its id is enough to find the first half
            // again.
            unfinished[process] = rest.substr(0, cut);
            continue;
        }
        if (rest.starts_with("<... ")) {
            const std::size_t resumed = rest.find("resumed>");
            if (resumed == std::string_view::npos)
                continue;
            // "fsync(3</a>" and ") = 0" make one whole call, listed where it returned. If the
            // start was never logged, the text has no "(" and parse_call() drops it.
            whole = unfinished[process] + std::string(rest.substr(resumed + 8));
            unfinished.erase(process);
            // This view points into whole, which therefore lives outside this block.
            rest = whole;
        }
        if (std::optional<FileCall> call = parse_call(rest))
            calls.push_back(std::move(*call));
    }
    return calls;
}

} // namespace

// The -s option keeps long paths from being cut short, and -f with -p takes in the threads that
// already run. The log's path needs folder_, which is declared, and so built, before tracer_.
FileCallTrace::FileCallTrace()
    : tracer_(must(platform::Child::start(
          {.program = "strace",
           .arguments = {
               "-qq", "-f", "-y", "-s", "4096", "--strings-in-hex=non-ascii", "-e",
               "trace=rename,renameat,renameat2,unlink,unlinkat,fsync,fdatasync,truncate,ftruncate,mkdir,mkdirat",
               "-o", (folder_ / "calls.log").native(), "-p", std::to_string(::getpid())}}))) {
    // strace attaches some time after it has started, and calls made before that would be absent
    // from the log.
    if (!eventually(is_every_thread_traced))
        throw std::runtime_error("strace did not attach");
}

std::vector<FileCall> FileCallTrace::stop() {
    tracer_.terminate();
    // The log is complete only when strace has ended.
    if (!tracer_.wait_for(std::chrono::minutes(1)))
        throw std::runtime_error("strace did not end");
    return parse_log(must(platform::read_file(folder_ / "calls.log")));
}

std::optional<std::size_t> find_call(const std::vector<FileCall>& calls, std::string_view name,
                                     const Path& path, std::size_t from) {
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].name == name && std::ranges::find(calls[i].paths, path.native()) != calls[i].paths.end())
            return i;
    return std::nullopt;
}

testing::AssertionResult made_in_order(const std::vector<FileCall>& calls,
                                       const std::vector<ExpectedCall>& expected) {
    std::size_t from = 0;
    for (const auto& [name, path] : expected) {
        const std::optional<std::size_t> found = find_call(calls, name, path, from);
        if (!found) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "no " << name << " of " << path.native() << " after call " << from << " of:\n";
            for (const FileCall& call : calls)
                failure << call.name << " " << join(call.paths, " ") << "\n";
            return failure;
        }
        // One call cannot meet two expectations, but others may lie between: fsync a, mkdir b,
        // rename a satisfies fsync a, then rename a.
        from = *found + 1;
    }
    return testing::AssertionSuccess();
}

} // namespace quorvine::test
