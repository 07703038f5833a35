#include "support/testing.hpp"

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

std::string output_of(const Path& program, std::vector<std::string> arguments) {
    const platform::Command command{program, std::move(arguments)};
    platform::RunOutcome outcome = must(platform::run_command(command, {.kept_bytes = 1 << 30}));
    if (!outcome.succeeded())
        throw std::runtime_error(fmt::format("{} failed: {}", to_utf8(program), outcome.errors));
    return std::move(outcome.output);
}

} // namespace test
} // namespace quorvine
