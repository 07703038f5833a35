/*
 * Gives each user a randomly named folder that lives as long as its object, and a polling wait for
 * conditions. Failures throw through or_throw, except in the destructor, which ignores them.
 */
#include "scratch/scratch_folder.hpp"

#include "base/encoding.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/random.hpp"

#include <algorithm>
#include <thread>

namespace quorvine::standin {
namespace {

// Only files are listed, so an empty folder leaves no trace. The prefix carries the path so far:
// "b.txt" in "a" becomes "a/b.txt".
void collect_files(const Path& folder, const std::string& prefix, std::vector<std::string>& files) {
    for (const platform::DirectoryEntry& entry : or_throw(platform::list_directory(folder))) {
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
        // The clock is read only after the condition has failed, so the condition is tried at
        // least once. One that blocks can overrun the limit.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ScratchFolder::ScratchFolder() : ScratchFolder(platform::temporary_folder()) {}

// With the parent resolved first, paths below it can be compared with other canonical ones. Six
// random bytes make twelve hex digits.
ScratchFolder::ScratchFolder(const Path& parent)
    : path_(or_throw(platform::canonical_path(parent)) /
            ("quorvine-" + to_hex(or_throw(platform::random_bytes(6))))) {
    or_throw(platform::create_folder(path_));
}

ScratchFolder::~ScratchFolder() {
    platform::remove_tree(path_).ignore();
}

Path ScratchFolder::operator/(std::string_view relative) const {
    // On Windows this turns "/" into a backslash.
    return path_ / to_path(relative).make_preferred();
}

Path ScratchFolder::write(std::string_view relative, std::string_view bytes) const {
    const Path file = *this / relative;
    or_throw(platform::create_folders(file.parent_path()));
    or_throw(platform::write_file(file, bytes));
    return file;
}

std::string ScratchFolder::read(std::string_view relative) const {
    return or_throw(platform::read_file(*this / relative));
}

std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> files;
    collect_files(path_, "", files);
    // Directory listings come in no fixed order.
    std::ranges::sort(files);
    return files;
}

} // namespace quorvine::standin
