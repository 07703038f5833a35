/*
 * Reads one JSON text on demand, character by character. Callers look at the kind of the next
 * value and then consume it; arrays and objects are opened and then asked for the next element or
 * key until there is none. Position, depth and first-element flag form one mark, so a caller can
 * look ahead and return. Texts come out as views into the input or into one shared buffer, so a
 * view must be used or copied before the next text is read. Errors are thrown with the position
 * reached.
 */
#include "json/reader.hpp"

#include "base/numbers.hpp"
#include "base/secret.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "json/json.hpp"

#include <algorithm>

namespace quorvine::json {
namespace {

// 127 nested arrays and objects are accepted, and opening the 128th fails. This bounds the
// recursion of `value`; `skip` does not count levels.
constexpr int deepest_level = 127;

/// Tells whether a well-formed number that no double holds is too small rather than too large.
bool underflows(std::string_view token) {
    const std::size_t exponent_at = std::min(token.find_first_of("eE"), token.size());
    // The distance from the first nonzero digit to the decimal point, plus the exponent, gives the
    // magnitude. For `1e-400` that is 1 - 0 - 400 = -399, too small; for `1e400` it is 401. A
    // minus sign shifts both positions alike and cancels out.
    const auto point = static_cast<double>(std::min(token.find('.'), exponent_at));
    const auto first_digit = static_cast<double>(token.find_first_of("123456789"));
    const std::string_view exponent = exponent_at < token.size() ? token.substr(exponent_at + 1) : "0";
    const std::optional<double> power = parse_double(exponent);
    return power ? point - first_digit + *power < 0 : exponent.starts_with('-');
}

} // namespace

// Resizing up to the capacity does not reallocate, and it overwrites what an earlier, longer text
// left past the current end. The wipe then gets the whole buffer.
Reader::~Reader() {
    // The text may have been a token.
    unescaped_.resize(unescaped_.capacity());
    wipe_secret(unescaped_);
}

// Consumes white space but not the value. Only the first character is judged, so `nope` counts as
// a null here and fails in `take_literal`.
Reader::Kind Reader::peek() {
    skip_white_space();
    switch (current()) {
    case 'n':
        return Kind::Null;
    case 't':
    case 'f':
        return Kind::Boolean;
    case '"':
        return Kind::Text;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    default:
        if (current() == '-' || is_digit(current()))
            return Kind::Number;
        fail(at_end() ? "EOF while parsing a value" : "expected value");
    }
}

bool Reader::take_null() {
    if (peek() != Kind::Null)
        return false;
    take_literal("null");
    return true;
}

bool Reader::boolean() {
    if (peek() != Kind::Boolean)
        fail_type("a boolean");
    const bool value = current() == 't';
    take_literal(value ? "true" : "false");
    return value;
}

std::uint64_t Reader::unsigned_integer(std::uint64_t highest, std::string_view expected) {
    const Value integer = take_integer(expected);
    if (const auto value = integer.as_u64(); value && *value <= highest)
        return *value;
    fail(fmt::format("invalid value: integer `{}`, expected {}", to_compact(integer), expected));
}

std::int64_t Reader::signed_integer(std::int64_t lowest, std::int64_t highest, std::string_view expected) {
    const Value integer = take_integer(expected);
    if (const auto value = integer.as_i64(); value && *value >= lowest && *value <= highest)
        return *value;
    fail(fmt::format("invalid value: integer `{}`, expected {}", to_compact(integer), expected));
}

double Reader::number() {
    if (peek() != Kind::Number)
        fail_type("f64");
    return *take_number().as_double();
}

std::string_view Reader::text(std::string_view expected) {
    if (peek() != Kind::Text)
        fail_type(expected);
    return take_text();
}

Value Reader::value() {
    switch (peek()) {
    case Kind::Null:
        take_null();
        return {};
    case Kind::Boolean:
        return boolean();
    case Kind::Number:
        return take_number();
    case Kind::Text:
        return take_text();
    case Kind::Array: {
        Array items;
        for (open_level(); next_element();)
            items.push_back(value());
        return items;
    }
    case Kind::Object:
        break;
    }
    Object members;
    for (open_level(); const auto key = next_key();) {
        // The key is copied before the value is read, since reading may overwrite the buffer
        // behind it. In a single statement the right side would run first. A repeated key finds
        // the same slot, so its last value wins.
        Value& slot = members[std::string(*key)];
        slot = value();
    }
    return members;
}

// `closers` holds the closing bracket of each open level, innermost last. For `[1,{"a":2}]` it
// grows to `]}`; after the 2 both brackets are consumed and popped, which ends the loop. Numbers
// are checked for form but not for range, so `1e999` passes here.
void Reader::skip() {
    // The open brackets are kept here and not on the call stack, which hostile input could exhaust.
    std::string closers;
    do {
        const Kind kind = peek();
        if (kind == Kind::Array || kind == Kind::Object) {
            closers += kind == Kind::Array ? ']' : '}';
            ++at_.position;
            at_.is_first = true;
        } else if (kind == Kind::Text) {
            take_text();
        } else if (kind == Kind::Number) {
            take_number_token();
        } else if (!take_null()) {
            boolean();
        }
        // A finished value may also end the levels around it, so this closes them until one has a
        // further element.
        while (!closers.empty() && !next_in(closers.back()))
            closers.pop_back();
        if (closers.ends_with('}'))
            take_key();
    } while (!closers.empty());
}

void Reader::begin_array(std::string_view expected) {
    if (peek() != Kind::Array)
        fail_type(expected);
    open_level();
}

bool Reader::next_element() {
    if (next_in(']'))
        return true;
    // Gives back the level counted by `open_level`. The array is closed now, and another call
    // would act on the enclosing level.
    --at_.depth;
    return false;
}

void Reader::end_array() {
    if (next_element())
        fail("trailing characters");
}

void Reader::begin_object(std::string_view expected) {
    if (peek() != Kind::Object)
        fail_type(expected);
    open_level();
}

std::optional<std::string_view> Reader::next_key() {
    if (next_in('}'))
        return take_key();
    --at_.depth;
    return std::nullopt;
}

void Reader::finish() {
    skip_white_space();
    if (!at_end())
        fail("trailing characters");
}

void Reader::fail(std::string reason) const {
    throw ReadFailure{std::move(reason), at_.position};
}

// A scalar is read in full, so the reported position is behind it and a malformed one fails with
// its own syntax error. Arrays and objects are named unread. A 5 gives: invalid type: integer `5`,
// expected a boolean.
void Reader::fail_type(std::string_view expected) {
    const Kind kind = peek();
    std::string found = kind == Kind::Array ? "sequence" : "map";
    if (kind != Kind::Array && kind != Kind::Object) {
        const Value scalar = value();
        found = to_compact(scalar);
        if (kind == Kind::Text)
            found = "string " + found;
        else if (kind == Kind::Boolean)
            found = fmt::format("boolean `{}`", found);
        else if (kind == Kind::Number)
            found = fmt::format("{} `{}`", scalar.as_u64() || scalar.as_i64() ? "integer" : "floating point",
                                found);
    }
    fail(fmt::format("invalid type: {}, expected {}", found, expected));
}

void Reader::fail_length(std::size_t length, std::string_view expected) const {
    fail(fmt::format("invalid length {}, expected {}", length, expected));
}

bool Reader::take(char c) {
    if (current() != c)
        return false;
    ++at_.position;
    return true;
}

void Reader::skip_white_space() {
    const auto is_blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    std::size_t position = at_.position;
    while (position < input_.size() && is_blank(input_[position]))
        ++position;
    at_.position = position;
}

void Reader::take_literal(std::string_view literal) {
    for (const char c : literal)
        if (!take(c))
            fail(at_end() ? "EOF while parsing a value" : "expected ident");
}

void Reader::open_level() {
    ++at_.position;
    at_.is_first = true;
    if (++at_.depth > deepest_level)
        fail("recursion limit exceeded");
}

bool Reader::next_in(char closer) {
    skip_white_space();
    // One flag serves all levels: the first call after an opening bracket clears it, so it is
    // false again when an inner level closes.
    const bool is_first = std::exchange(at_.is_first, false);
    if (at_end())
        fail(closer == ']' ? "EOF while parsing a list" : "EOF while parsing an object");
    if (take(closer))
        return false;
    if (is_first)
        return true;
    // From the second element on a comma must come first, and a closer right behind it fails, as
    // in `[1,]`.
    if (!take(','))
        fail(fmt::format("expected `,` or `{}`", closer));
    skip_white_space();
    if (current() == closer)
        fail("trailing comma");
    return true;
}

std::string_view Reader::take_key() {
    if (current() != '"')
        fail(at_end() ? "EOF while parsing a value" : "key must be a string");
    const std::string_view key = take_text();
    skip_white_space();
    if (!take(':'))
        fail(at_end() ? "EOF while parsing an object" : "expected `:`");
    return key;
}

// Without escapes the result is a view into the input. With them the pieces are gathered in
// `unescaped_`: for `"a\nb"` the run `a`, then the newline, then the run `b`.
std::string_view Reader::take_text() {
    // Bytes from 0x80 up are negative as signed char, so they stop the scan as control characters
    // do and are checked as UTF-8 below.
    const auto is_plain = [](char c) { return static_cast<signed char>(c) >= ' ' && c != '"' && c != '\\'; };
    unescaped_.clear();
    std::size_t run_begin = ++at_.position;
    while (true) {
        at_.position =
            std::find_if_not(input_.begin() + at_.position, input_.end(), is_plain) - input_.begin();
        const std::string_view run = input_.substr(run_begin, at_.position - run_begin);
        if (take('"'))
            return unescaped_.empty() ? run : std::string_view(unescaped_ += run);
        if (take('\\')) {
            unescaped_ += run;
            take_escape();
            run_begin = at_.position;
            continue;
        }
        if (at_end())
            fail("EOF while parsing a string");
        const DecodedCharacter character = decode_utf8(input_.substr(at_.position));
        if (character.code_point < ' ')
            fail("control character (\\u0000-\\u001F) found while parsing a string");
        if (!character.valid)
            fail("invalid unicode code point");
        // `run_begin` stays put, so the checked character remains part of the current run.
        at_.position += character.length;
    }
}

void Reader::take_escape() {
    if (at_end())
        fail("EOF while parsing a string");
    if (!take('u')) {
        // The index found here selects from the list below: `n` is at 5, where the newline stands.
        // Both lists must keep the same order.
        const std::size_t index = std::string_view("\"\\/bfnrt").find(current());
        if (index == std::string_view::npos)
            fail("invalid escape");
        unescaped_ += "\"\\/\b\f\n\r\t"[index];
        ++at_.position;
        return;
    }

    char32_t code_point = take_code_unit();
    if ((code_point & 0xFC00) == 0xDC00)
        fail("invalid unicode code point");
    if ((code_point & 0xFC00) == 0xD800) {
        const char32_t trailing = take('\\') && take('u') ? take_code_unit() : 0;
        if ((trailing & 0xFC00) != 0xDC00)
            fail("lone leading surrogate in hex escape");
        code_point = 0x10000 + ((code_point & 0x3FF) << 10) + (trailing & 0x3FF);
    }
    append_utf8(unescaped_, code_point);
}

char32_t Reader::take_code_unit() {
    const std::string_view digits = input_.substr(at_.position, 4);
    if (digits.size() < 4 || contains(digits, "\""))
        fail("unexpected end of hex escape");
    if (!std::ranges::all_of(digits, is_hex_digit))
        fail("invalid escape");
    at_.position += 4;
    return *parse_integer<std::uint32_t>(digits, 16);
}

void Reader::take_digits() {
    if (!is_digit(current()))
        fail(at_end() ? "EOF while parsing a value" : "invalid number");
    while (is_digit(current()))
        ++at_.position;
}

// Checks the form only, without computing a value: `01`, `1.` and `1e` fail.
std::string_view Reader::take_number_token() {
    const std::size_t begin = at_.position;
    take('-');
    if (!take('0'))
        take_digits();
    else if (is_digit(current()))
        fail("invalid number");
    if (take('.'))
        take_digits();
    if (take('e') || take('E')) {
        if (!take('+'))
            take('-');
        take_digits();
    }
    return input_.substr(begin, at_.position - begin);
}

// Tries the exact types first: 18446744073709551615 stays an unsigned integer, while one more
// becomes a double.
Value Reader::take_number() {
    const std::string_view token = take_number_token();
    if (const auto value = parse_integer<std::uint64_t>(token))
        return *value;
    // No integer keeps the sign of -0.
    if (const auto value = parse_integer<std::int64_t>(token); value && *value != 0)
        return *value;
    if (const auto value = parse_double(token))
        return *value;
    // A number too small for a double becomes a zero that keeps its sign, as with `1e-400`, while
    // `1e400` fails.
    if (!underflows(token))
        fail("number out of range");
    return token.starts_with('-') ? -0.0 : 0.0;
}

Value Reader::take_integer(std::string_view expected) {
    if (peek() == Kind::Number) {
        const Mark start = mark();
        Value number = take_number();
        if (!std::holds_alternative<double>(number.variant()))
            return number;
        // Returns to the number's start so that `fail_type` can read it again and quote it. `-0`
        // and integers beyond 64 bits are doubles too and end up here.
        rewind(start);
    }
    fail_type(expected);
}

} // namespace quorvine::json
