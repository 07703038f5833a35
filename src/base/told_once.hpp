#pragma once

#include "base/guarded.hpp"
#include "base/log.hpp"

#include <optional>
#include <string>

namespace quorvine {

/// A failure that a pass meets each time it runs is told once, until it changes: a different failure, or a
/// success between two of the same, makes it news again. Without it a disk that refuses every save would
/// write the same lines to the log once a pass, for as long as it refuses. One for each place that tells a
/// failure; several threads may share it.
class ToldOnce {
public:
    /// Whether `failure` is to be told: unless it is the one told last with no success since. Either way,
    /// it is the last one from now on.
    [[nodiscard]] bool is_news(std::string_view failure);
    /// A success: the next failure is news, whatever it is.
    void settle();

    /// `log_line`, when the line is news.
    template <class... Args>
    void tell(fmt::format_string<Args...> format, Args&&... args) {
        const std::string line = fmt::format(format, std::forward<Args>(args)...);
        if (is_news(line))
            log_line("{}", line);
    }

private:
    Guarded<std::optional<std::string>> last_;
};

} // namespace quorvine
