#include "platform/path_key.hpp"

namespace quorvine::platform {

std::string normalized_path_key(const Path& path) {
    return path.native().substr(0, path.native().find_last_not_of('/') + 1);
}

} // namespace quorvine::platform
