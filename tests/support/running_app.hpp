#pragma once

#include "platform/child.hpp"
#include "scratch/profile.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

using standin::Profile;

/// `quorvine-dev` in a profile, with no floor on free space and a quick turn unless the flags say otherwise.
/// It is killed with the object, and what it wrote to standard error is shown when the test has failed.
class RunningApp {
public:
    explicit RunningApp(const Profile& profile, const std::vector<std::string>& flags = {"--no-window"},
                        const Path& program = built_program("quorvine-dev"));
    ~RunningApp();

    platform::Child& process() { return process_; }
    bool is_running() { return !poll(); }
    /// What it has written so far.
    const std::string& output();
    const std::string& errors();

    /// Starts the program once more, which has to end by itself.
    void start_again(const std::vector<std::string>& more_flags = {}) const;
    /// Both give the exit code.
    int wait_for_exit();
    int quit();

private:
    std::optional<int> poll();

    platform::Command command_;
    platform::Child process_;
    std::string output_;
    std::string errors_;
};

} // namespace quorvine::test
