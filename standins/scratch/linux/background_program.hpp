#pragma once

#include "platform/child.hpp"

namespace quorvine::standin {

/// A program that runs beside a test or the stage. It is asked to end with the object, and also ends
/// with the thread that started it, so that a caller that crashes leaves nothing behind.
class BackgroundProgram {
public:
    using Output = platform::Child::Output;

    explicit BackgroundProgram(platform::Command command, Output output = Output::Discard);
    ~BackgroundProgram();

    platform::Child& child() { return child_; }

    /// The first line of captured standard output. Throws when the program ends without one.
    std::string first_line();

private:
    platform::Child child_;
};

} // namespace quorvine::standin
