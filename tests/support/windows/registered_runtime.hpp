#pragma once

#include "support/testing.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvine::test {

/// The stand-in for the web view, registered for the user as an installed runtime is. Unlike a loader
/// beside the program it leaves an installation folder as the installer made it. The registration goes
/// with the object, which puts back what was there before: a runtime that the user installed keeps its
/// registration. Tests that make one hold the lock "webview2_runtime".
class RegisteredRuntime {
public:
    RegisteredRuntime();
    RegisteredRuntime(const RegisteredRuntime&) = delete;
    RegisteredRuntime& operator=(const RegisteredRuntime&) = delete;
    ~RegisteredRuntime();

private:
    struct Value {
        unsigned long type;
        std::vector<unsigned char> bytes;
    };

    ScratchFolder folder_;
    /// The outermost key that the registration created, which its end removes with all below it.
    std::wstring created_;
    /// Else the runtime's value as it was, if the key held one.
    std::optional<Value> previous_;
};

} // namespace quorvine::test
