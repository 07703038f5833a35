#include "platform/system_tools.hpp"

namespace quorvine::platform {

Path curl_program() {
    return "curl";
}

Path tar_program() {
    return "bsdtar";
}

} // namespace quorvine::platform
