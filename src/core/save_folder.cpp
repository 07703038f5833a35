#include "core/save_folder.hpp"

#include "platform/files.hpp"

namespace quorvine::core {

std::string describe_save_folder_error(const Path& folder, const Error& error) {
    // What is in the way may be the folder itself or any folder above it, and the system's answer says
    // neither which nor that it is a file.
    for (Path path = folder; !path.empty(); path = path.parent_path()) {
        const Result<platform::FileInfo> info = platform::file_info(path);
        if (info && !info->is_directory())
            return fmt::format("{} がフォルダーではなくファイルになっている", to_utf8(path));
        if (info || path == path.parent_path())
            break;
    }
    switch (error.kind) {
    case ErrorKind::ReadOnly:
        return fmt::format("{} は読み取り専用", to_utf8(folder));
    case ErrorKind::PermissionDenied:
        return fmt::format("{} に書き込む権限がない", to_utf8(folder));
    case ErrorKind::InUse:
        return fmt::format("{} のファイルをほかのプログラムが開いている", to_utf8(folder));
    default:
        return fmt::format("{}: {}", to_utf8(folder), error.message);
    }
}

bool refuses_new_files(const Error& error) {
    return error.kind == ErrorKind::ReadOnly || error.kind == ErrorKind::PermissionDenied;
}

} // namespace quorvine::core
