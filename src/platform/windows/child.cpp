#include "platform/child.hpp"

#include "base/owned.hpp"
#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/windows/win32.hpp"

#include <algorithm>
#include <array>

namespace quorvine::platform {
namespace {

constexpr DWORD pipe_capacity = 65536;

using Streams = std::array<Handle, 2>; // indexed by Stream

/// Quotes an argument so that the C runtime's splitting gives it back unchanged.
std::string quote(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '"')
            quoted.append(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    return quoted.append(backslashes, '\\') + '"';
}

std::wstring command_line_of(const Command& command) {
    std::string line = '"' + to_utf8(Path(command.program).make_preferred()) + '"';
    for (const std::string& argument : command.arguments)
        line += ' ' + quote(argument);
    return widen(line);
}

std::wstring environment_of(const Command& command) {
    std::map<std::string, std::wstring> variables; // by upper-case name, the order that Windows wants
    const Owned<wchar_t, ::FreeEnvironmentStringsW> ours(::GetEnvironmentStringsW());
    for (const wchar_t* entry = ours.get(); *entry; entry += std::wcslen(entry) + 1) {
        const std::string variable = narrow(entry);
        variables[ascii_upper(variable.substr(0, variable.find('=', 1)))] = entry;
    }
    for (const auto& [name, value] : command.environment)
        variables[ascii_upper(name)] = widen(name + "=" + value);

    std::wstring block;
    for (const auto& [name, variable] : variables)
        block += variable + L'\0';
    return block;
}

Handle open_null_device() {
    return Handle(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
}

/// The reading end of a pipe that holds the input and then ends.
Result<Handle> open_input(std::string_view input) {
    if (input.empty())
        return open_null_device();
    if (input.size() > Command::longest_input)
        return fail_with_last_error(ERROR_BUFFER_OVERFLOW);
    HANDLE ends[2] = {};
    TRY(check_win32(::CreatePipe(&ends[0], &ends[1], nullptr, pipe_capacity)));
    Handle reading(ends[0]);
    const Handle writing(ends[1]);
    DWORD written = 0;
    TRY(check_win32(::WriteFile(writing.get(), input.data(), input.size(), &written, nullptr)));
    return reading;
}

Handle duplicate_standard(DWORD which) {
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    const bool copied =
        ::DuplicateHandle(self, ::GetStdHandle(which), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return copied ? Handle(copy) : open_null_device();
}

Result<Handle> spawn(const Command& command, const Streams& streams) {
    const Handle input = TRY(open_input(command.input));
    HANDLE inherited[] = {input.get(), streams[0].get(), streams[1].get()};
    for (const HANDLE handle : inherited)
        TRY(check_win32(::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)));

    // Only these three are passed on, not the pipes of a child that another thread is starting.
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    TRY(check_win32(::InitializeProcThreadAttributeList(attributes, 1, 0, &size)));
    const ScopeExit release([&] { ::DeleteProcThreadAttributeList(attributes); });
    TRY(check_win32(::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                sizeof inherited, nullptr, nullptr)));

    STARTUPINFOEXW startup{{.cb = sizeof startup,
                            .dwFlags = STARTF_USESTDHANDLES,
                            .hStdInput = inherited[0],
                            .hStdOutput = inherited[1],
                            .hStdError = inherited[2]},
                           attributes};
    std::wstring command_line = command_line_of(command);
    std::wstring environment = environment_of(command);
    const wchar_t* folder = command.working_folder.empty() ? nullptr : command.working_folder.c_str();
    PROCESS_INFORMATION process{};
    TRY(check_win32(
        ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                         CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                         environment.data(), folder, &startup.StartupInfo, &process)));
    ::CloseHandle(process.hThread);
    return Handle(process.hProcess);
}

} // namespace

struct Child::State {
    Handle process;
    Streams pipes;

    ~State() {
        if (process)
            kill();
    }

    void kill() {
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
    }

    /// Takes all that the pipes hold now, so after the child's end it misses nothing.
    bool forward_output(const OutputSink& sink) {
        bool any = false;
        for (const Stream stream : {Stream::Output, Stream::Errors}) {
            const HANDLE pipe = pipes[static_cast<int>(stream)].get();
            DWORD count = 0;
            if (!pipe || !::PeekNamedPipe(pipe, nullptr, 0, nullptr, &count, nullptr) || count == 0)
                continue;
            std::string bytes(count, '\0');
            if (::ReadFile(pipe, bytes.data(), count, &count, nullptr) && sink)
                sink(stream, {bytes.data(), count});
            any = true;
        }
        return any;
    }
};

Child::Child(std::unique_ptr<State> state) : state_(std::move(state)) {}
Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;
Child::~Child() = default;

Result<Child> Child::start(const Command& command, Output output) {
    auto state = std::make_unique<State>();
    Streams theirs;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (output == Output::Capture) {
            HANDLE read_end = nullptr;
            HANDLE write_end = nullptr;
            TRY(check_win32(::CreatePipe(&read_end, &write_end, nullptr, pipe_capacity)));
            state->pipes[i] = Handle(read_end);
            theirs[i] = Handle(write_end);
        } else if (output == Output::Inherit) {
            theirs[i] = duplicate_standard(i == 0 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        } else {
            theirs[i] = open_null_device();
        }
    }
    state->process = TRY(spawn(command, theirs));
    return Child(std::move(state));
}

std::uint32_t Child::id() const {
    return ::GetProcessId(state_->process.get());
}

std::optional<int> Child::wait_for(std::chrono::milliseconds timeout, const OutputSink& sink) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Anonymous pipes cannot be waited for, so they are looked at between short waits.
    for (DWORD pause_ms = 0;;) {
        const bool ended = ::WaitForSingleObject(state_->process.get(), pause_ms) != WAIT_TIMEOUT;
        pause_ms = state_->forward_output(sink) ? 0 : 10;
        if (ended) {
            DWORD code = -1;
            ::GetExitCodeProcess(state_->process.get(), &code);
            return static_cast<int>(code);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
    }
}

void Child::terminate() {
    state_->kill();
}

void Child::kill() {
    state_->kill();
}

Result<void> start_detached(const Command& command) {
    const Streams streams{open_null_device(), open_null_device()};
    TRY(spawn(command, streams));
    return {};
}

} // namespace quorvine::platform
