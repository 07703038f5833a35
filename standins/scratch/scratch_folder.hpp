#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <chrono>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <vector>

// What the tests and the stage share to set up a user of their own: scratch folders, and waiting for
// conditions. Failures throw, since neither has anything better to do than to stop.
namespace quorvine::standin {

/// The value of a result that cannot be done without.
template <class T, class E>
T or_throw(Result<T, E> result, std::source_location where = std::source_location::current()) {
    if (!result)
        throw std::runtime_error(
            fmt::format("{}:{}: {}", where.file_name(), where.line(), result.error().message));
    return std::move(result).take();
}

/// True as soon as the condition holds. The limit only keeps a broken caller from hanging.
[[nodiscard]] bool eventually(const std::function<bool()>& condition,
                              std::chrono::seconds limit = std::chrono::seconds(120));

/// An empty folder that is removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    /// In `parent` rather than in the system's folder for temporary files.
    explicit ScratchFolder(const Path& parent);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const Path& path() const { return path_; }
    Path operator/(std::string_view relative) const;

    /// Creates the file with its parent folders.
    Path write(std::string_view relative, std::string_view bytes) const;
    std::string read(std::string_view relative) const;
    /// Every file below the folder, sorted, with "/" between the names.
    std::vector<std::string> files() const;

private:
    Path path_;
};

} // namespace quorvine::standin
