/*
 * Fills a string with random bytes from the system's preferred generator, or returns an error
 * without any bytes.
 */
#include "platform/random.hpp"

#include "platform/windows/win32.hpp"

#include <bcrypt.h>

namespace quorvine::platform {

Result<std::string> random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    TRY(check_hresult(::BCryptGenRandom(nullptr, reinterpret_cast<UCHAR*>(bytes.data()), bytes.size(),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG)));
    return bytes;
}

} // namespace quorvine::platform
