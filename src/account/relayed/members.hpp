#pragma once

#include "json/value.hpp"

#include <utility>

// What the outside match-data service sends is read leniently: a member of another type is absent.
namespace quorvine::account {

/// An empty text counts as absent.
inline std::optional<std::string> text_of(const json::Value& value) {
    return value.as_text().value_or("").empty() ? std::nullopt : value.as_string();
}

inline std::optional<std::uint32_t> count_of(const json::Value& value) {
    const std::optional<std::uint64_t> count = value.as_u64();
    return count && std::in_range<std::uint32_t>(*count) ? std::optional<std::uint32_t>(*count)
                                                         : std::nullopt;
}

} // namespace quorvine::account
