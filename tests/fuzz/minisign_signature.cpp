#include "base/encoding.hpp"
#include "tools/minisign.hpp"

#include <cstdlib>

using namespace quorvine;

/// RFC 8032's first test key, under the id "fuzz-key".
static const tools::MinisignKey key =
    tools::MinisignKey::read(base64_encode("untrusted comment: fuzzing\n"
                                           "RWRmdXp6LWtleddamAGCsQq31Uv+08lkBzoO4XLz2qYjJa8CGmj3B1Ea\n"))
        .value();

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    // The input is the signature file and also the package, so that a long one reaches both checks.
    const std::string_view bytes(data, size);
    const std::string encoded = base64_encode(bytes);
    // Nothing made up may pass, and nothing may end the process.
    if (key.verify(bytes, encoded))
        std::abort();
    tools::MinisignKey::read(encoded).ignore();
    return 0;
}
