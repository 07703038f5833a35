#pragma once

#include "json/value.hpp"

namespace quorvine::json {

enum class Style { Compact, Pretty };

/// Builds a JSON text token by token and supplies the commas and the indentation.
class Writer {
public:
    explicit Writer(Style style = Style::Compact) : pretty_(style == Style::Pretty) {}

    void begin_object() { open('{'); }
    void key(std::string_view name);
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    void null() { token("null"); }
    void boolean(bool value) { token(value ? "true" : "false"); }
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    /// The shortest digits that read back the same; null unless the number is finite.
    void number(double value);
    /// Bytes that are not UTF-8 become U+FFFD, so that what was written can always be read.
    void text(std::string_view text);
    void value(const Value& value);

    std::string finish() && { return std::move(text_); }

private:
    void begin_value();
    void break_line();
    void token(std::string_view token);
    void open(char bracket);
    void close(char bracket);

    std::string text_;
    bool pretty_;
    std::size_t depth_ = 0;
    bool is_first_ = true;
    bool follows_key_ = false;
};

} // namespace quorvine::json
