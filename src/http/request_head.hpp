#pragma once

#include "base/result.hpp"
#include "http/headers.hpp"

namespace quorvine::http {

inline constexpr std::size_t max_head_bytes = 16'384;
inline constexpr std::size_t max_headers = 64;

enum class Version { Http10, Http11 };

struct RequestHead {
    std::string method;
    /// As sent; see `parse_request_target`.
    std::string target;
    Version version = Version::Http11;
    /// Names are in lower case. Values are bytes, without the blanks and tabs around them.
    Headers headers;
    /// How many bytes the head took up, its empty line included.
    std::size_t length = 0;
};

enum class HeadError {
    /// Nothing is wrong so far: read more and parse again.
    Incomplete,
    Malformed,
    /// No head ends within the first `max_head_bytes`. What follows a head does not count.
    TooLarge,
};

/// Parses the HTTP/1.0 or HTTP/1.1 head with which the bytes begin.
Result<RequestHead, HeadError> parse_request_head(std::string_view bytes);

/// Takes the header values as texts and trims their Unicode white space. False when one is not UTF-8.
[[nodiscard]] bool decode_header_values(RequestHead& head);

} // namespace quorvine::http
