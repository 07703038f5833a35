#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Making sense of recognised text, in which letters stand for the digits that they resemble.
namespace quorvine::analysis {

/// For the HUD: without spaces, and with digits and colons for their look-alikes.
std::string normalize_digit_text(std::string_view text);

/// The first one to three digits.
std::optional<std::uint32_t> find_number(std::string_view text);
/// The first three numbers of up to three digits that are joined by "/".
std::optional<std::string> find_kda(std::string_view text);

/// The same for names that differ only in case, white space and look-alike characters.
std::string match_key(std::string_view text);

/// From 0 to 1: the share of the characters that lie in runs common to both texts.
double similarity(std::string_view a, std::string_view b);
inline bool is_similar(std::string_view a, std::string_view b) {
    return similarity(a, b) >= 0.8;
}

} // namespace quorvine::analysis
