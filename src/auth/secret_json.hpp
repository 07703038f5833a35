#pragma once

#include "json/json.hpp"

namespace quorvine::auth {

/// As `json::parse`, for a text that holds a token. An error would quote a string that stands in the
/// wrong place, and that string may be the token.
template <class T>
Result<T> parse_secret_json(std::string_view text) {
    Result<T> record = json::parse<T>(text);
    if (!record) {
        std::string& message = record.error().message;
        if (const std::size_t first = message.find(" \""); first != std::string::npos)
            message.erase(first, message.rfind('"') + 1 - first);
    }
    return record;
}

} // namespace quorvine::auth
