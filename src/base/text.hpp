#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvine {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool is_hex_digit(char c) {
    return is_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'f');
}

constexpr bool is_ascii_alphanumeric(char c) {
    return is_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
}

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

/// False for the empty text.
bool is_all_digits(std::string_view text);

/// In the pattern "9" stands for any digit, and every other character for itself.
bool starts_like(std::string_view text, std::string_view pattern);

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// Without the Unicode white space at both ends.
std::string_view trim(std::string_view text);
/// Without any of the given ASCII characters at both ends.
std::string_view trim(std::string_view text, std::string_view characters);

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix);
std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix);

using TextPair = std::pair<std::string_view, std::string_view>;
std::optional<TextPair> split_first(std::string_view text, std::string_view separator);
std::optional<TextPair> split_last(std::string_view text, std::string_view separator);

/// Empty pieces are kept, so the result is never empty.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
/// Lines end in "\n" or "\r\n"; a final line end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

template <class Texts>
std::string join(const Texts& texts, std::string_view separator) {
    std::string joined;
    std::string_view before;
    for (const auto& text : texts)
        joined.append(std::exchange(before, separator)).append(text);
    return joined;
}

} // namespace quorvine
