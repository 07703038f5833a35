/*
 * Trims, splits and compares text, mostly by returning views into the caller's characters, which
 * must outlive them. The splitting functions all rest on `split_at`, which turns a found position
 * into two halves. Case folding changes ASCII letters only, so the bytes of other UTF-8 characters
 * stay as they are.
 */
#include "base/text.hpp"

#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine {
namespace {

std::optional<TextPair> split_at(std::string_view text, std::size_t position, std::size_t gap) {
    // `npos` has to be caught before the gap is added to it, since the sum would wrap round to a
    // small offset.
    if (position == std::string_view::npos)
        return std::nullopt;
    return TextPair{text.substr(0, position), text.substr(position + gap)};
}

} // namespace

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ascii_lower(c);
    return lower;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = ascii_upper(c);
    return upper;
}

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

bool starts_like(std::string_view text, std::string_view pattern) {
    // `substr` stops at the end of the text and ranges of different lengths are unequal, so "20"
    // does not match "9999".
    return std::ranges::equal(text.substr(0, pattern.size()), pattern,
                              [](char c, char wanted) { return wanted == '9' ? is_digit(c) : c == wanted; });
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        const DecodedCharacter character = decode_utf8(text.substr(position));
        position += character.length;
        // Until a visible character is met, `begin` and `end` move together past white space;
        // afterwards only visible characters move `end`. " a b " ends with 1 and 4, giving "a b",
        // and a blank text gives an empty view.
        if (!is_white_space(character.code_point))
            end = position;
        else if (begin == end && begin == position - character.length)
            begin = end = position;
    }
    return text.substr(begin, end - begin);
}

std::string_view trim(std::string_view text, std::string_view characters) {
    const std::size_t begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(characters) + 1 - begin);
}

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    return text.substr(prefix.size());
}

std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix) {
    if (!text.ends_with(suffix))
        return std::nullopt;
    return text.substr(0, text.size() - suffix.size());
}

std::optional<TextPair> split_first(std::string_view text, std::string_view separator) {
    return split_at(text, text.find(separator), separator.size());
}

std::optional<TextPair> split_last(std::string_view text, std::string_view separator) {
    return split_at(text, text.rfind(separator), separator.size());
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // The separator must not be empty: it would be found at 0 each time, and the text would never
    // get shorter.
    while (const auto halves = split_first(text, separator)) {
        pieces.push_back(halves->first);
        text = halves->second;
    }
    pieces.push_back(text);
    return pieces;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (const auto halves = split_first(text, "\n")) {
        lines.push_back(strip_suffix(halves->first, "\r").value_or(halves->first));
        text = halves->second;
    }
    // What follows the last "\n" is a line only if it is not empty, and it keeps a trailing "\r".
    // "a\r\nb\n" gives "a" and "b".
    if (!text.empty())
        lines.push_back(text);
    return lines;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // Inserted text is not searched again, so `to` may contain `from`.
    return join(split(text, from), to);
}

} // namespace quorvine
