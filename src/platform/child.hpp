#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quorvine::platform {

/// A program to start: never through a shell, and without a console window.
struct Command {
    /// A bare name is looked up on PATH.
    Path program;
    std::vector<std::string> arguments;
    /// Empty for ours.
    Path working_folder;
    /// Set on top of our own environment.
    std::map<std::string, std::string> environment;
    /// All of its standard input. It is handed over before the start, so at most `longest_input` bytes.
    std::string input;

    static constexpr std::size_t longest_input = 4096;
};

enum class Stream { Output, Errors };
using OutputSink = std::function<void(Stream, std::string_view bytes)>;

/// A running program. It is killed when the object is destroyed.
class Child {
public:
    enum class Output { Discard, Capture, Inherit };

    static Result<Child> start(const Command& command, Output output = Output::Discard);

    Child(Child&&) noexcept;
    Child& operator=(Child&&) noexcept;
    ~Child();

    std::uint32_t id() const;

    /// The exit code (128 plus the number of a fatal signal), or nothing when the time ran out.
    /// Captured output goes to `sink` meanwhile; a child that nobody waits for stalls on a full pipe.
    std::optional<int> wait_for(std::chrono::milliseconds timeout, const OutputSink& sink = {});

    /// Asks the program to end where the system has a way to ask, else ends it.
    void terminate();
    /// Ends the program and waits until it is gone.
    void kill();

private:
    struct State;

    explicit Child(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

/// Starts a program that is not waited for and may outlive us.
Result<void> start_detached(const Command& command);

} // namespace quorvine::platform
