#include "platform/child.hpp"

#include "base/scope_exit.hpp"
#include "platform/linux/posix.hpp"
#include "platform/thread.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;

struct Pipe {
    Descriptor ours;
    Descriptor theirs;
};
using Pipes = std::array<Pipe, 2>; // indexed by Stream

Result<Pipe> open_pipe() {
    int ends[2];
    TRY(check_errno(::pipe2(ends, O_CLOEXEC)));
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

/// The reading end of a pipe that holds the input and then ends.
Result<Descriptor> open_input(std::string_view input) {
    if (input.size() > Command::longest_input)
        return fail_with_errno(E2BIG);
    int ends[2];
    TRY(check_errno(::pipe2(ends, O_CLOEXEC)));
    Descriptor reading(ends[0]);
    const Descriptor writing(ends[1]);
    TRY(check_errno(::write(writing.get(), input.data(), input.size())));
    return reading;
}

std::vector<std::string> environment_of(const Command& command) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!command.environment.contains(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : command.environment)
        variables.push_back(name + "=" + value);
    return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Result<pid_t> spawn(const Command& command, Child::Output output, const Pipes& pipes, short flags = 0) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    const ScopeExit release([&] {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    });

    const Descriptor input = TRY(open_input(command.input));
    ::posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        if (output == Child::Output::Capture)
            ::posix_spawn_file_actions_adddup2(&actions, pipes[stream - STDOUT_FILENO].theirs.get(), stream);
        else if (output == Child::Output::Discard)
            ::posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
    }
    // Not every library opens its descriptors close-on-exec.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!command.working_folder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, command.working_folder.c_str());

    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes, flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> arguments = command.arguments;
    arguments.insert(arguments.begin(), command.program.native());
    std::vector<std::string> environment = environment_of(command);
    pid_t id = 0;
    if (const int code = ::posix_spawnp(&id, command.program.c_str(), &actions, &attributes,
                                        pointers_to(arguments).data(), pointers_to(environment).data()))
        return fail_with_errno(code);
    return id;
}

} // namespace

struct Child::State {
    pid_t id = 0;
    Pipes pipes;
    std::optional<int> exit_code;

    ~State() {
        if (id != 0)
            kill();
    }

    void reap(int options) {
        int status = 0;
        const pid_t reaped = retry_interrupted([&] { return ::waitpid(id, &status, options); });
        if (reaped != 0)
            exit_code = reaped < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void kill() {
        if (exit_code)
            return;
        ::kill(id, SIGKILL);
        reap(0);
    }

    /// One read takes all that a pipe can hold, so after the child's end it misses nothing.
    void forward_output(const OutputSink& sink) {
        for (const Stream stream : {Stream::Output, Stream::Errors}) {
            Descriptor& pipe = pipes[static_cast<int>(stream)].ours;
            char bytes[65536];
            const ssize_t count = pipe ? ::read(pipe.get(), bytes, sizeof bytes) : -1;
            if (count == 0)
                pipe = Descriptor();
            else if (count > 0 && sink)
                sink(stream, {bytes, static_cast<std::size_t>(count)});
        }
    }
};

Child::Child(std::unique_ptr<State> state) : state_(std::move(state)) {}
Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;
Child::~Child() = default;

Result<Child> Child::start(const Command& command, Output output) {
    auto state = std::make_unique<State>();
    if (output == Output::Capture)
        for (Pipe& pipe : state->pipes)
            pipe = TRY(open_pipe());
    state->id = TRY(spawn(command, output, state->pipes));
    for (Pipe& pipe : state->pipes)
        pipe.theirs = Descriptor();
    return Child(std::move(state));
}

std::uint32_t Child::id() const {
    return state_->id;
}

std::optional<int> Child::wait_for(std::chrono::milliseconds timeout, const OutputSink& sink) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (!state_->exit_code)
            state_->reap(WNOHANG);
        state_->forward_output(sink);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (state_->exit_code || left <= 0ms)
            return state_->exit_code;
        pollfd pipes[] = {{state_->pipes[0].ours.get(), POLLIN, 0}, {state_->pipes[1].ours.get(), POLLIN, 0}};
        ::poll(pipes, std::size(pipes), static_cast<int>(std::min(left, 10ms).count()));
    }
}

void Child::terminate() {
    if (!state_->exit_code)
        ::kill(state_->id, SIGTERM);
}

void Child::kill() {
    state_->kill();
}

Result<void> start_detached(const Command& command) {
    const pid_t id = TRY(spawn(command, Child::Output::Discard, Pipes(), POSIX_SPAWN_SETSID));
    // Without this wait the program would stay a zombie for as long as we run.
    if (Result<Thread> reaper = Thread::start("reaper", [id] { ::waitpid(id, nullptr, 0); }))
        reaper->detach();
    return {};
}

} // namespace quorvine::platform
