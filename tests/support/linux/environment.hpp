#pragma once

#include "scratch/environment.hpp"

#include <map>
#include <optional>
#include <string>

namespace quorvine::test {

using standin::Environment;

/// Sets variables for this process and its children, and puts the old values back. No other thread
/// may be reading the environment at either moment.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const Environment& variables);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

private:
    std::map<std::string, std::optional<std::string>> previous_;
};

} // namespace quorvine::test
