#include "support/testing.hpp"

#include "platform/folders.hpp"
#include "platform/run.hpp"
#include "json/json.hpp"

namespace quorvine {

void PrintTo(const Error& error, std::ostream* out) {
    *out << error.message;
}

void json::PrintTo(const Value& value, std::ostream* out) {
    *out << to_compact(value);
}

namespace test {

Path built_program(std::string_view name) {
    const Path folder = must(platform::executable_path()).parent_path();
    return with_suffix(folder / to_path(name), platform::executable_suffix);
}

std::string output_of(const Path& program, std::vector<std::string> arguments) {
    const platform::Command command{program, std::move(arguments)};
    platform::RunOutcome outcome = must(platform::run_command(command, {.kept_bytes = 1 << 30}));
    if (!outcome.succeeded())
        throw std::runtime_error(fmt::format("{} failed: {}", to_utf8(program), outcome.errors));
    return std::move(outcome.output);
}

} // namespace test
} // namespace quorvine
