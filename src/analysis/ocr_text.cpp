/*
 * Repairs and compares text from recognition, where letters and digits are easily confused.
 * Numbers and kill, death and assist figures are searched for after look-alike letters have become
 * digits; names are reduced to a key in which look-alikes coincide, and can be scored by their
 * shared characters.
 */
#include "analysis/ocr_text.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>
#include <tuple>

namespace quorvine::analysis {

namespace {

constexpr std::size_t max_digits = 3;

std::u32string characters_of(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        // Each step has to consume at least one byte, or the loop would not end.
        const DecodedCharacter next = decode_utf8(text);
        characters += next.code_point;
        text.remove_prefix(next.length);
    }
    return characters;
}

/// Drops spaces, and puts each character of `to` for the one at the same place in `from`.
std::string translate(std::string_view text, std::string_view from, std::string_view to) {
    std::string translated;
    for (const char c : text)
        if (const std::size_t index = from.find(c); c != ' ')
            translated += index == std::string_view::npos ? c : to[index];
    return translated;
}

std::string normalize_number_text(std::string_view text) {
    return translate(text, "BDOQoIil|SZ", "80000111152");
}

std::string without_white_space(std::string_view text) {
    std::string kept;
    for (const char32_t c : characters_of(text))
        if (!is_white_space(c))
            append_utf8(kept, c);
    return kept;
}

// Counts at most three digits; `start` may equal the length of the text, which gives 0.
std::size_t digits_at(std::string_view text, std::size_t start) {
    const std::string_view window = text.substr(start, max_digits);
    return static_cast<std::size_t>(std::ranges::find_if_not(window, is_digit) - window.begin());
}

std::optional<std::size_t> kda_length(std::string_view text) {
    std::size_t length = 0;
    // The empty third separator matches anything, so "1/2/3456" yields the length of "1/2/345".
    for (const std::string_view separator : {"/", "/", ""}) {
        const std::size_t digits = digits_at(text, length);
        if (digits == 0 || !text.substr(length + digits).starts_with(separator))
            return std::nullopt;
        length += digits + separator.size();
    }
    return length;
}

/// Covers the alphabets with letter case that Japanese text recognition can yield.
char32_t to_lower(char32_t c) {
    struct Capitals {
        char32_t first, last, distance;
    };
    // The Latin letters are split in two because the multiplication sign lies between them and has
    // no lower case.
    static constexpr Capitals ranges[] = {{U'A', U'Z', 32}, {U'À', U'Ö', 32},  {U'Ø', U'Þ', 32},
                                          {U'Α', U'Ω', 32}, {U'Ѐ', U'Џ', 80},  {U'А', U'Я', 32},
                                          {U'Ⅰ', U'Ⅿ', 16}, {U'Ａ', U'Ｚ', 32}};
    for (const auto& [first, last, distance] : ranges)
        if (first <= c && c <= last)
            return c + distance;
    return c;
}

// Takes the longest common run, then does the same with what lies left of it and right of it, so
// matches keep their order. The earliest of equally long runs wins, which makes the argument order
// matter: "tide" against "diet" gives 1, the reverse 2.
std::size_t matching_char_count(std::u32string_view a, std::u32string_view b) {
    std::size_t longest = 0, start_in_a = 0, start_in_b = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::u32string_view rest = a.substr(i);
            const auto end = std::mismatch(rest.begin(), rest.end(), b.begin() + j, b.end()).first;
            if (const auto length = static_cast<std::size_t>(end - rest.begin()); length > longest)
                std::tie(longest, start_in_a, start_in_b) = std::tuple(length, i, j);
        }
    if (longest == 0)
        return 0;
    return longest + matching_char_count(a.substr(0, start_in_a), b.substr(0, start_in_b)) +
           matching_char_count(a.substr(start_in_a + longest), b.substr(start_in_b + longest));
}

} // namespace

std::string normalize_digit_text(std::string_view text) {
    return translate(text, ".;BDOoIl|SZ", "::800011152");
}

// Spaces are gone before the search, so "l O5" reads as 105. Three digits at most also keep the
// value well within range.
std::optional<std::uint32_t> find_number(std::string_view text) {
    const std::string normalized = normalize_number_text(text);
    const std::size_t start = normalized.find_first_of("0123456789");
    if (start == std::string::npos)
        return std::nullopt;
    return parse_integer<std::uint32_t>(normalized.substr(start, digits_at(normalized, start)));
}

std::optional<std::string> find_kda(std::string_view text) {
    const std::string normalized = normalize_number_text(without_white_space(text));
    // Tries each start in turn, so text before the figures is skipped: "K l2/O/7" gives "12/0/7".
    for (std::string_view rest = normalized; !rest.empty(); rest.remove_prefix(1))
        if (const auto length = kda_length(rest))
            return std::string(rest.substr(0, *length));
    return std::nullopt;
}

std::string match_key(std::string_view text) {
    std::string lower;
    for (const char32_t c : characters_of(without_white_space(text)))
        append_utf8(lower, to_lower(c));
    // Lower case comes first, since the table lists only the small "l". "Bill 01" and "BiIl O1"
    // both end as "biiioi".
    return translate(lower, "01l|", "oiii");
}

double similarity(std::string_view a, std::string_view b) {
    const std::size_t total = count_characters(a) + count_characters(b);
    const std::size_t matching = matching_char_count(characters_of(a), characters_of(b));
    // Twice the matches over both lengths: "abcd" and "bcde" share three characters, giving 6 / 8
    // = 0.75. Two empty texts count as equal, which also avoids dividing by zero.
    return total == 0 ? 1 : 2 * static_cast<double>(matching) / static_cast<double>(total);
}

} // namespace quorvine::analysis
