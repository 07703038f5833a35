/*
 * Builds operation logs for crash tests in memory, without touching a disk. One type appends
 * operations in call order and returns itself, so calls chain; nothing checks that the nodes,
 * folders and names passed in agree. The other turns whole paths into node numbers and creates
 * missing parent folders in that log first. Later renames and unlinks go straight to the log, so
 * the path map keeps the paths as first created.
 */
#pragma once

#include "base/path.hpp"
#include "crash/log.hpp"

#include <map>
#include <string>

// Logs written by hand, as the file system would have written them.
namespace quorvine::test {

using standin::crash::Operation;
using standin::crash::OperationKind;
using standin::crash::root_node;

struct HandMadeLog {
    std::vector<Operation> operations;

    /// The index of the operation that the next call adds.
    std::size_t next() const { return operations.size(); }

    HandMadeLog& file(std::uint64_t folder, std::string name, std::uint64_t node) {
        return add(
            {.kind = OperationKind::CreateFile, .node = node, .folder = folder, .name = std::move(name)});
    }
    HandMadeLog& folder(std::uint64_t parent, std::string name, std::uint64_t node) {
        return add(
            {.kind = OperationKind::CreateFolder, .node = node, .folder = parent, .name = std::move(name)});
    }
    HandMadeLog& write(std::uint64_t node, std::uint64_t offset, std::string bytes) {
        return add({.kind = OperationKind::Write, .node = node, .offset = offset, .data = std::move(bytes)});
    }
    // The new size travels in the operation's `offset` field.
    HandMadeLog& truncate(std::uint64_t node, std::uint64_t size) {
        return add({.kind = OperationKind::Truncate, .node = node, .offset = size});
    }
    HandMadeLog& rename(std::uint64_t node, std::uint64_t folder, std::string name, std::uint64_t to_folder,
                        std::string to_name) {
        return add({.kind = OperationKind::Rename,
                    .node = node,
                    .folder = folder,
                    .name = std::move(name),
                    .to_folder = to_folder,
                    .to_name = std::move(to_name)});
    }
    HandMadeLog& unlink(std::uint64_t node, std::uint64_t folder, std::string name) {
        return add({.kind = OperationKind::Unlink, .node = node, .folder = folder, .name = std::move(name)});
    }
    HandMadeLog& flush(std::uint64_t node) { return add({.kind = OperationKind::Flush, .node = node}); }
    HandMadeLog& flush_folder(std::uint64_t folder) {
        return add({.kind = OperationKind::FlushFolder, .folder = folder});
    }
    HandMadeLog& barrier() { return add({.kind = OperationKind::Barrier}); }
    // Also called directly for fields that the shorthands leave out, such as `other = EIO` for a
    // folder flush that failed.
    HandMadeLog& add(Operation operation) {
        operations.push_back(std::move(operation));
        return *this;
    }
};

/// A hand-made log of the files at `path`s below the mount, each folder made on the way.
struct HandMadeTree {
    HandMadeLog log;
    std::map<std::string, std::uint64_t> nodes{{"", root_node}};

    // Returns the node of the folder that holds `path`, not of `path` itself. Recursion ends at
    // the empty path, which is mapped from the outset. A known folder adds no operation, so this
    // also serves as a lookup late in a log.
    std::uint64_t folder_of(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        if (!nodes.contains(parent)) {
            const std::uint64_t above = folder_of(parent);
            // The right side of the assignment is evaluated first, so the size excludes the new
            // entry: the first folder gets 2. Without a slash, `rfind` gives `npos`, and adding 1
            // wraps to 0, taking the whole name.
            log.folder(above, parent.substr(parent.rfind('/') + 1), nodes[parent] = nodes.size() + 1);
        }
        return nodes.at(parent);
    }
    std::uint64_t file(const std::string& path, std::string bytes) {
        const std::uint64_t folder = folder_of(path);
        // Numbered after its folders: for "p/a" in a new tree, "p" is 2 and the file 3. Pass each
        // path once, as numbers come from the count of entries.
        const std::uint64_t node = nodes[path] = nodes.size() + 1;
        log.file(folder, file_name_of(to_path(path)), node).write(node, 0, std::move(bytes));
        return node;
    }
};

} // namespace quorvine::test
