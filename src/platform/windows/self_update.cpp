#include "platform/self_update.hpp"

#include "platform/child.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"

namespace quorvine::platform {

const std::string_view update_platform = "windows-x86_64";

Result<void> start_self_update(std::string_view package) {
    // A folder of its own, emptied first: a program loads the libraries that lie beside it.
    const Path folder = temporary_folder() / "quorvine-update";
    TRY(remove_tree(folder));
    TRY(create_folder(folder));
    const Path installer = folder / "quorvine-setup.exe";
    TRY(write_file(installer, package, OpenMode::CreateNew));
    return start_detached({installer, {"/P"}, folder});
}

} // namespace quorvine::platform
