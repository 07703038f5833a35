#pragma once

#include <string>
#include <string_view>

namespace quorvine {

inline constexpr char32_t replacement_character = U'\uFFFD';

struct DecodedCharacter {
    char32_t code_point;
    std::size_t length;
    bool valid;
};

/// The first character of a non-empty text. A broken sequence gives U+FFFD and the length of its
/// longest well-formed beginning, at least 1.
DecodedCharacter decode_utf8(std::string_view text);
void append_utf8(std::string& text, char32_t code_point);

bool is_valid_utf8(std::string_view bytes);

// These three put U+FFFD in the place of what is malformed.
std::string utf8_lossy(std::string_view bytes);
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

std::size_t count_characters(std::string_view text);
std::string_view first_characters(std::string_view text, std::size_t count);

/// Unicode's White_Space property.
bool is_white_space(char32_t code_point);

} // namespace quorvine
