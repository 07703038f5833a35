/*
 * Binds a child process to its owner from two sides: setpriv has the kernel signal it when the
 * starting thread dies, and the destructor terminates it and waits up to ten seconds.
 */
#include "scratch/linux/background_program.hpp"

#include "base/text.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin {
namespace {

using namespace std::chrono_literals;

platform::Command ending_with_us(platform::Command command) {
    // Turns "prog a" into "setpriv --pdeathsig TERM prog a". The program has to be copied into the
    // arguments before it is overwritten.
    command.arguments.insert(command.arguments.begin(), {"--pdeathsig", "TERM", to_utf8(command.program)});
    command.program = "setpriv";
    return command;
}

} // namespace

BackgroundProgram::BackgroundProgram(platform::Command command, Output output)
    : child_(or_throw(platform::Child::start(ending_with_us(std::move(command)), output))) {}

BackgroundProgram::~BackgroundProgram() {
    child_.terminate();
    child_.wait_for(10s);
}

std::string BackgroundProgram::first_line() {
    std::string output;
    std::string errors;
    const platform::OutputSink sink = [&](platform::Stream stream, std::string_view bytes) {
        (stream == platform::Stream::Output ? output : errors) += bytes;
    };
    // The wait also stops when the program ends, so the newline is looked for again: a program
    // that prints its line and exits at once still succeeds.
    if (!eventually([&] { return child_.wait_for(10ms, sink) || contains(output, "\n"); }) ||
        !contains(output, "\n"))
        throw std::runtime_error("the program printed no line: " + errors);
    return output.substr(0, output.find('\n'));
}

} // namespace quorvine::standin
