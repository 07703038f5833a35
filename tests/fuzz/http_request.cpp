/*
 * Feeds arbitrary bytes to the URL, sign-in callback and request head parsers, and aborts if a
 * callback without "state=" has an outcome or a head's end is misjudged.
 */
#include "auth/callback_answer.hpp"
#include "http/request_head.hpp"
#include "http/url.hpp"

#include <cstdlib>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const std::string_view bytes(data, size);
    http::parse_https_url(bytes).ignore();
    if (auth::answer_callback_request(bytes, 80, "s").outcome &&
        bytes.find("state=") == std::string_view::npos)
        std::abort();

    auto head = http::parse_request_head(bytes);
    if (!head)
        return 0;
    // However the bytes arrive, the head ends at the same place.
    const auto shorter = http::parse_request_head(bytes.substr(0, head->length - 1));
    // One byte short must read as incomplete, not as malformed, and exactly the head's length must
    // suffice.
    if (shorter || shorter.error() != http::HeadError::Incomplete ||
        !http::parse_request_head(bytes.substr(0, head->length)))
        std::abort();
    if (http::decode_header_values(*head))
        http::parse_request_target(head->target);
    return 0;
}
