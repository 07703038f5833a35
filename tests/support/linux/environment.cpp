/*
 * Overrides environment variables and remembers what each held, so that destruction can undo it.
 */
#include "support/linux/environment.hpp"

#include "platform/folders.hpp"

#include <cstdlib>

namespace quorvine::test {

ScopedEnvironment::ScopedEnvironment(const Environment& variables) {
    for (const auto& [name, value] : variables) {
        // Read before it is overwritten; a variable that was not set is kept as empty and later
        // unset, not set to "".
        previous_[name] = platform::environment_variable(name);
        ::setenv(name.c_str(), value.c_str(), true);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : previous_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), true);
        else
            ::unsetenv(name.c_str());
    }
}

} // namespace quorvine::test
