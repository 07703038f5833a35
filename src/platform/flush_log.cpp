#include "platform/flush_log.hpp"

#include "base/guarded.hpp"
#include "base/log.hpp"

#include <algorithm>
#include <set>

namespace quorvine::platform {
namespace {

bool is_first_of_its_kind(const Path& folder, const Error& error) {
    static Guarded<std::set<std::pair<Path, std::string>>> logged;
    return logged.lock()->emplace(folder, error.message).second;
}

Guarded<std::vector<Path>>& unflushed_folders() {
    static Guarded<std::vector<Path>> folders;
    return folders;
}

void note_unflushed(const Path& folder) {
    const auto folders = unflushed_folders().lock();
    if (std::ranges::find(*folders, folder) == folders->end())
        folders->push_back(folder);
}

} // namespace

Result<void> settle_flush(const Path& folder, Result<void> flushed) {
    if (flushed)
        return {};
    const bool unsupported = flushed.error().kind == ErrorKind::Unsupported;
    // A folder or file that is not there has nothing to flush; the caller hears of it.
    if (!flushed.error().is_not_found() && !folder.empty())
        note_unflushed(folder);
    if (!flushed.error().is_not_found() && is_first_of_its_kind(folder, flushed.error())) {
        const std::string where = folder.empty() ? std::string("開いたファイル") : to_utf8(folder);
        if (unsupported)
            log_line("{} のファイルシステムはディスクへの書き出しに対応していません。その順序に任せます: {}",
                     where, flushed.error());
        else
            log_line("{} をディスクへ書き出せません。停電の直後には変更が戻ることがあります: {}", where,
                     flushed.error());
    }
    if (unsupported)
        return {};
    return flushed;
}

std::size_t unflushed_folder_count() {
    return unflushed_folders().lock()->size();
}

std::vector<Path> unflushed_folders_from(std::size_t first) {
    const auto folders = unflushed_folders().lock();
    return {folders->begin() + static_cast<std::ptrdiff_t>(std::min(first, folders->size())), folders->end()};
}

} // namespace quorvine::platform
