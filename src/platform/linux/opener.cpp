#include "platform/opener.hpp"

#include "platform/child.hpp"
#include "platform/files.hpp"

namespace quorvine::platform {

Result<void> open_url(const std::string& url) {
    return start_detached({"xdg-open", {url}});
}

Result<void> open_folder(const Path& folder) {
    // An absolute path cannot be taken for an option or for an address.
    const Path absolute = TRY(canonical_path(folder));
    return start_detached({"xdg-open", {absolute.native()}});
}

} // namespace quorvine::platform
