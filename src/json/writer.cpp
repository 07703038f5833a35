/*
 * Builds JSON text by appending to one string. Scalars go through `token`, containers through
 * `open` and `close`, and whatever starts a value passes `begin_value`, which alone picks the
 * comma and line break before it. That choice rests on the depth, on whether the container is
 * still empty and on whether a key was just written, so calls must nest as the JSON does, with a
 * key before each member's value.
 */
#include "json/writer.hpp"

#include "base/encoding.hpp"
#include "base/numbers.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::json {
namespace {

class NumberText {
public:
    template <class... Arguments>
    explicit NumberText(Arguments... arguments)
        : end_(std::to_chars(std::begin(characters_), std::end(characters_), arguments...).ptr) {}

    std::string_view view() const { return {characters_, end_}; }

private:
    // The error code of to_chars is not looked at, so the array must fit the longest text: 20
    // characters for an integer, 24 for a double in the forms `number` picks.
    char characters_[32];
    // Points into this object's own array: a copy would view the characters of the original.
    const char* end_;
};

// Bytes from 0x80 up turn negative in the cast and so count as not plain, which sends them to the
// UTF-8 decoder in `text`.
bool is_plain(char c) {
    return static_cast<signed char>(c) >= ' ' && c != '"' && c != '\\';
}

std::string escape(char c) {
    constexpr std::string_view characters = "\"\\\b\t\n\f\r";
    constexpr std::string_view letters = "\"\\btnfr";
    const std::size_t index = characters.find(c);
    return index == std::string_view::npos ? "\\u00" + to_hex({&c, 1}) : std::string{'\\', letters[index]};
}

} // namespace

void Writer::key(std::string_view name) {
    text(name);
    text_ += pretty_ ? ": " : ":";
    // Set only after `text` has run, since its `begin_value` would use the flag up and the
    // member's value would then get a comma.
    follows_key_ = true;
}

void Writer::integer(std::int64_t value) {
    token(NumberText(value).view());
}

void Writer::integer(std::uint64_t value) {
    token(NumberText(value).view());
}

void Writer::number(double value) {
    if (!std::isfinite(value))
        return null();

    if (value == 0 || (std::abs(value) >= 1e-5 && std::abs(value) < 1e16)) {
        const NumberText digits(value, std::chars_format::fixed);
        token(digits.view());
        // Keeps a whole double apart from an integer when it is read back: 3 is written as 3.0.
        if (digits.view().find('.') == std::string_view::npos)
            text_ += ".0";
        return;
    }
    // For 1e-7 to_chars gives 1e-07, which ends as 1e-7; 1e+16 and 1e+100 stay as they are.
    token(NumberText(value, std::chars_format::scientific).view());
    // to_chars pads the exponent to two digits.
    if (text_[text_.size() - 2] == '0' && text_[text_.size() - 4] == 'e')
        text_.erase(text_.size() - 2, 1);
}

void Writer::text(std::string_view text) {
    token("\"");
    while (true) {
        const auto plain = static_cast<std::size_t>(std::ranges::find_if_not(text, is_plain) - text.begin());
        text_ += text.substr(0, plain);
        text.remove_prefix(plain);
        if (text.empty())
            break;
        const DecodedCharacter character = decode_utf8(text);
        if (character.code_point < 0x80)
            text_ += escape(text[0]);
        else
            append_utf8(text_, character.code_point);
        text.remove_prefix(character.length);
    }
    text_ += '"';
}

void Writer::value(const Value& any) {
    match(
        any.variant(), [&](std::nullptr_t) { null(); }, [&](bool flag) { boolean(flag); },
        [&](std::uint64_t whole) { integer(whole); }, [&](std::int64_t whole) { integer(whole); },
        [&](double real) { number(real); }, [&](const std::string& string) { text(string); },
        [&](const Array& items) {
            begin_array();
            for (const Value& item : items)
                value(item);
            end_array();
        },
        [&](const Object& members) {
            begin_object();
            for (const auto& [name, item] : members) {
                key(name);
                value(item);
            }
            end_object();
        });
}

void Writer::begin_value() {
    // The exchange comes first so that the flag is cleared at any depth.
    if (std::exchange(follows_key_, false) || depth_ == 0)
        return;
    if (!std::exchange(is_first_, false))
        text_ += ',';
    break_line();
}

void Writer::break_line() {
    if (pretty_)
        text_.append(1, '\n').append(2 * depth_, ' ');
}

void Writer::token(std::string_view token) {
    begin_value();
    text_ += token;
}

void Writer::open(char bracket) {
    begin_value();
    text_ += bracket;
    ++depth_;
    is_first_ = true;
}

void Writer::close(char bracket) {
    --depth_;
    // An empty container closes on the same line, as `[]`. Clearing the flag also tells the
    // parent, which shares it, that it now has an element, so the next one gets its comma.
    if (!std::exchange(is_first_, false))
        break_line();
    text_ += bracket;
}

} // namespace quorvine::json
