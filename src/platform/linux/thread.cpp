#include "platform/thread.hpp"

#include <pthread.h>

namespace quorvine::platform {

void name_current_thread(const std::string& name) {
    constexpr std::size_t longest_name = 15;
    ::pthread_setname_np(::pthread_self(), name.substr(0, longest_name).c_str());
}

} // namespace quorvine::platform
