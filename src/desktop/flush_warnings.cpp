/*
 * Turns the list of folders whose flush did not happen into user-facing texts, one per disk. A
 * first loop gathers the folders into Disk entries by key, and a second writes the text of each
 * entry. Nothing is kept between calls, so the order and wording depend on the given list alone.
 */
#include "desktop/flush_warnings.hpp"

#include <algorithm>

namespace quorvine::desktop {
namespace {

// One disk can fill both lists, as each folder is sorted by its own answer; its text then has two
// parts.
struct Disk {
    DiskKey key;
    std::vector<Path> failed;
    std::string failure;
    std::vector<Path> unsupported;
};

DiskKey key_of(const platform::UnflushedFolder& folder) {
    if (folder.disk)
        return *folder.disk;
    // A variant that holds a path never equals one that holds a number, so this folder merges only
    // with an entry of the same path.
    return folder.folder;
}

/// A folder on each line: paths are long, and the dashboard keeps the lines of a warning.
std::string folder_lines(const std::vector<Path>& folders) {
    std::string lines;
    for (const Path& folder : folders)
        lines += "\n" + to_utf8(folder);
    return lines;
}

std::string text_of(const Disk& disk) {
    std::vector<std::string> parts;
    if (!disk.failed.empty())
        parts.push_back(
            fmt::format("次のフォルダーのあるディスクは、ディスクへの書き出しでエラーを返しました（{}）。"
                        "停電がなくても最後の変更が失われていることがあります。"
                        "ディスクの空き容量と状態を確かめてください。{}",
                        disk.failure, folder_lines(disk.failed)));
    if (!disk.unsupported.empty())
        parts.push_back(fmt::format("次のフォルダーのあるディスクは、ディスクへの書き出しに対応していません。"
                                    "停電の直後には最後の変更が失われることがあります。{}",
                                    folder_lines(disk.unsupported)));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "\n") + part;
    return text;
}

} // namespace

std::vector<DiskWarning> flush_warnings(const std::vector<platform::UnflushedFolder>& folders) {
    std::vector<Disk> disks;
    for (const platform::UnflushedFolder& folder : folders) {
        const DiskKey key = key_of(folder);
        auto disk = std::ranges::find(disks, key, &Disk::key);
        // Inserting can move the vector's contents, so the iterator that insert returns has to
        // replace the old one.
        if (disk == disks.end())
            disk = disks.insert(disk, Disk{key});
        std::vector<Path>& named = folder.unsupported ? disk->unsupported : disk->failed;
        // The first non-empty answer speaks for the disk: if two folders of one disk fail with "x"
        // and then "y", the text quotes "x" and lists both.
        if (!folder.unsupported && disk->failure.empty())
            disk->failure = folder.answer;
        if (std::ranges::find(named, folder.folder) == named.end())
            named.push_back(folder.folder);
    }
    std::vector<DiskWarning> warnings;
    for (const Disk& disk : disks)
        warnings.push_back({disk.key, text_of(disk)});
    return warnings;
}

} // namespace quorvine::desktop
