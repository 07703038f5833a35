#pragma once

#include "base/path.hpp"
#include "base/result.hpp"
#include "scratch/built_program.hpp"
#include "scratch/scratch_folder.hpp"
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

using standin::built_program;
using standin::eventually;
using standin::ScratchFolder;

/// Runs a program that has to succeed, and gives its standard output.
std::string output_of(const Path& program, std::vector<std::string> arguments);

} // namespace test
} // namespace quorvine
