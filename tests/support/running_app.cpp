/*
 * Starts the program with its output captured and follows it until it exits. `poll` both moves new
 * output into the two strings and asks for the exit code, so every question about the program also
 * drains its pipes.
 */
#include "support/running_app.hpp"

#include "base/log.hpp"
#include "platform/run.hpp"

namespace quorvine::test {

RunningApp::RunningApp(const Profile& profile, const std::vector<std::string>& flags, const Path& program)
    : command_(profile.app_command(program, flags)),
      process_(must(platform::Child::start(command_, platform::Child::Output::Capture))) {}

RunningApp::~RunningApp() {
    // An exception that is still unwinding has not been recorded as a test failure yet, so it is
    // asked for separately. The process member is still alive here and can be read a last time.
    if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0)
        log_line("quorvine-dev wrote:\n{}", errors());
}

const std::string& RunningApp::output() {
    poll();
    return output_;
}

const std::string& RunningApp::errors() {
    poll();
    return errors_;
}

void RunningApp::start_again(const std::vector<std::string>& more_flags) const {
    // A copy, so that the added flags do not stay for later starts.
    platform::Command again = command_;
    again.arguments.insert(again.arguments.end(), more_flags.begin(), more_flags.end());
    const platform::RunOutcome outcome =
        must(platform::run_command(again, {.time_limit = std::chrono::minutes(2)}));
    EXPECT_TRUE(outcome.succeeded()) << outcome.errors;
}

int RunningApp::wait_for_exit() {
    if (!eventually([this] { return !is_running(); }))
        throw std::runtime_error("quorvine-dev did not end");
    return poll().value();
}

int RunningApp::quit() {
    start_again({"--quit"});
    return wait_for_exit();
}

std::optional<int> RunningApp::poll() {
    return process_.wait_for({}, [this](platform::Stream stream, std::string_view bytes) {
        (stream == platform::Stream::Output ? output_ : errors_) += bytes;
    });
}

} // namespace quorvine::test
