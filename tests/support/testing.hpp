#pragma once

#include "base/path.hpp"
#include "base/result.hpp"
#include "json/value.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <stdexcept>

namespace quorvine {

void PrintTo(const Error& error, std::ostream* out);

namespace json {
void PrintTo(const Value& value, std::ostream* out);
}

namespace test {

/// The value of a result that the test cannot do without. A failure ends the test.
template <class T, class E>
T must(Result<T, E> result, std::source_location where = std::source_location::current()) {
    if (!result)
        throw std::runtime_error(fmt::format("{}:{}: {}", where.file_name(), where.line(),
                                             testing::PrintToString(result.error())));
    return std::move(result).take();
}

/// The message of a failure, and "(no error)" for a success.
template <class T>
std::string error_of(const Result<T>& result) {
    return result ? "(no error)" : result.error().message;
}

/// True as soon as the condition holds. The limit only keeps a broken test from hanging.
[[nodiscard]] bool eventually(const std::function<bool()>& condition,
                              std::chrono::seconds limit = std::chrono::seconds(120));

/// An empty folder that is removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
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

/// An executable of this build, by its name without ".exe".
Path built_program(std::string_view name);

/// Runs a program that has to succeed, and gives its standard output.
std::string output_of(const Path& program, std::vector<std::string> arguments);

} // namespace test
} // namespace quorvine
