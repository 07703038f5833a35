/*
 * Converts between UTF-8, UTF-16 and code points, and counts and cuts text by code point.
 * `decode_utf8` is the base of all reading of UTF-8: callers loop over it and advance by the
 * length it returns, which is at least 1 and stays within the text, so their loops end. It must
 * not be given an empty text, hence the emptiness checks before each call.
 */
#include "base/utf8.hpp"

namespace quorvine {

DecodedCharacter decode_utf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1, true};
    // Bytes below 0xC2 are continuation bytes or could only start overlong forms; those above 0xF4
    // would exceed U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4)
        return {replacement_character, 1, false};

    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Narrowing the second byte excludes overlong forms, surrogates and values beyond U+10FFFF.
    unsigned lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // A missing byte counts as 0, which is below `lowest`, so a cut-off sequence ends here: E2
        // 82 alone gives one U+FFFD of length 2.
        const unsigned byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        if (byte < lowest || byte > highest)
            return {replacement_character, i, false};
        code_point = code_point << 6 | (byte & 0x3F);
        // Only the second byte has a narrowed range.
        lowest = 0x80;
        highest = 0xBF;
    }
    return {code_point, length, true};
}

void append_utf8(std::string& text, char32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
        return;
    }
    const int trailing = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
    // The shift leaves the lead byte's marker in the low eight bits: C0, E0 or F0. For U+20AC
    // `trailing` is 2, so the bytes are E2, 82 and AC.
    text += static_cast<char>(0xFF80 >> trailing | code_point >> (6 * trailing));
    for (int i = trailing - 1; i >= 0; --i)
        text += static_cast<char>(0x80 | (code_point >> (6 * i) & 0x3F));
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const DecodedCharacter character = decode_utf8(bytes);
        if (!character.valid)
            return false;
        bytes.remove_prefix(character.length);
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes))
        return std::string(bytes);
    // Decoding already puts in U+FFFD, so the trip through UTF-16 repairs the text.
    return utf16_to_utf8(utf8_to_utf16(bytes));
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const auto [code_point, length, valid] = decode_utf8(text);
        if (code_point < 0x10000) {
            units += static_cast<char16_t>(code_point);
        } else {
            units += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
            // 0x10000 has no bits in the low ten, so it need not be subtracted here. U+1F600
            // becomes D83D DE00.
            units += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
        }
        text.remove_prefix(length);
    }
    return units;
}

std::string utf16_to_utf8(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code_point = text[i];
        // A high surrogate counts only with a low one right after it, which `++i` then consumes; a
        // lone surrogate of either kind becomes U+FFFD.
        if ((code_point & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00)
            code_point = 0x10000 + ((code_point & 0x3FF) << 10) + (text[++i] & 0x3FF);
        else if ((code_point & 0xF800) == 0xD800)
            code_point = replacement_character;
        append_utf8(bytes, code_point);
    }
    return bytes;
}

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count)
        text.remove_prefix(decode_utf8(text).length);
    return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // The cut falls between characters, and a count beyond the end gives the whole text.
    for (; count > 0 && end < text.size(); --count)
        end += decode_utf8(text.substr(end)).length;
    return text.substr(0, end);
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

} // namespace quorvine
