#include "support/testing.hpp"

#include "base/encoding.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/random.hpp"
#include "platform/run.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <thread>

namespace quorvine {

void PrintTo(const Error& error, std::ostream* out) {
    *out << error.message;
}

void json::PrintTo(const Value& value, std::ostream* out) {
    *out << to_compact(value);
}

namespace test {
namespace {

void collect_files(const Path& folder, const std::string& prefix, std::vector<std::string>& files) {
    for (const platform::DirectoryEntry& entry : must(platform::list_directory(folder))) {
        if (entry.kind == platform::FileKind::Directory)
            collect_files(folder / to_path(entry.name), prefix + entry.name + "/", files);
        else
            files.push_back(prefix + entry.name);
    }
}

} // namespace

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ScratchFolder::ScratchFolder()
    : path_(must(platform::canonical_path(platform::temporary_folder())) /
            ("quorvine-" + to_hex(must(platform::random_bytes(6))))) {
    must(platform::create_folder(path_));
}

ScratchFolder::~ScratchFolder() {
    platform::remove_tree(path_).ignore();
}

Path ScratchFolder::operator/(std::string_view relative) const {
    return path_ / to_path(relative).make_preferred();
}

Path ScratchFolder::write(std::string_view relative, std::string_view bytes) const {
    const Path file = *this / relative;
    must(platform::create_folders(file.parent_path()));
    must(platform::write_file(file, bytes));
    return file;
}

std::string ScratchFolder::read(std::string_view relative) const {
    return must(platform::read_file(*this / relative));
}

std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> files;
    collect_files(path_, "", files);
    std::ranges::sort(files);
    return files;
}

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
