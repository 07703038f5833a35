#pragma once

#include <fmt/core.h>

#include <cstdio>

namespace quorvine {

/// One line on standard error, for background failures that the user need not act on.
template <class... Args>
void log_line(fmt::format_string<Args...> format, Args&&... args) {
    const std::string line = fmt::format(format, std::forward<Args>(args)...) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace quorvine
