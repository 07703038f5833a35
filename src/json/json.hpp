#pragma once

#include "base/result.hpp"
#include "json/codec.hpp"

namespace quorvine::json {

/// The reason, then the line and column at which reading stopped.
Error describe(const ReadFailure& failure, std::string_view input);

/// Reads one complete text: the whole value, or an `InvalidData` error.
template <class T = Value>
Result<T> parse(std::string_view text) {
    try {
        Reader reader(text);
        Result<T> value(tl::in_place);
        read(reader, *value);
        reader.finish();
        return value;
    } catch (const ReadFailure& failure) {
        return fail(describe(failure, text));
    }
}

template <class T>
std::string to_text(const T& value, Style style) {
    Writer writer(style);
    write(writer, value);
    return std::move(writer).finish();
}

template <class T>
std::string to_compact(const T& value) {
    return to_text(value, Style::Compact);
}

template <class T>
std::string to_pretty(const T& value) {
    return to_text(value, Style::Pretty);
}

/// A record as an untyped value, whose keys are then in alphabetical order.
template <class T>
Value to_value(const T& record) {
    return parse(to_compact(record)).value_or(Value());
}

/// Reads an untyped value by the rules of `parse`.
template <class T>
Result<T> from_value(const Value& value) {
    Result<T> record = parse<T>(to_compact(value));
    if (!record) // a position in a text that the caller never saw would only mislead
        record.error().message.erase(record.error().message.rfind(" at line "));
    return record;
}

} // namespace quorvine::json
