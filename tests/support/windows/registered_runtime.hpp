#pragma once

#include "support/testing.hpp"

namespace quorvine::test {

/// The stand-in for the web view, registered for the user as an installed runtime is. Unlike a loader
/// beside the program it leaves an installation folder as the installer made it. The registration goes
/// with the object; tests that make one hold the lock "webview2_runtime".
class RegisteredRuntime {
public:
    RegisteredRuntime();
    RegisteredRuntime(const RegisteredRuntime&) = delete;
    RegisteredRuntime& operator=(const RegisteredRuntime&) = delete;
    ~RegisteredRuntime();

private:
    ScratchFolder folder_;
};

} // namespace quorvine::test
