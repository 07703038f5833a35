#pragma once

#include "json/value.hpp"

namespace quorvine::json {

/// Thrown by `Reader` to end a read. It never leaves `parse` and `from_value` (json.hpp).
struct ReadFailure {
    std::string reason;
    std::size_t position;
};

/// Pulls the tokens of a strict RFC 8259 text. The `expected` texts word the type errors.
class Reader {
public:
    enum class Kind { Null, Boolean, Number, Text, Array, Object };

    /// A place to which the reader can return.
    struct Mark {
        std::size_t position = 0;
        int depth = 0;
        bool is_first = false;
    };

    explicit Reader(std::string_view input) : input_(input) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    /// The kind of the next value.
    Kind peek();

    /// Consumes a null when that is what comes next.
    bool take_null();
    bool boolean();
    std::uint64_t unsigned_integer(std::uint64_t highest, std::string_view expected);
    std::int64_t signed_integer(std::int64_t lowest, std::int64_t highest, std::string_view expected);
    double number();
    /// Valid until the next text or key is read.
    std::string_view text(std::string_view expected = "a string");
    Value value();
    /// Passes over a value of any depth, checking only its syntax.
    void skip();

    void begin_array(std::string_view expected = "a sequence");
    /// True when an element follows; false once the array has been closed.
    bool next_element();
    /// Closes an array that may have no further element.
    void end_array();

    void begin_object(std::string_view expected = "a map");
    /// The next key, whose value must then be read; nothing once the object has been closed.
    std::optional<std::string_view> next_key();

    /// Only white space may be left.
    void finish();

    void enter_union() { ++open_unions_; }
    void leave_union() { --open_unions_; }
    bool is_inside_union() const { return open_unions_ > 0; }

    Mark mark() const { return at_; }
    void rewind(const Mark& mark) { at_ = mark; }

    [[noreturn]] void fail(std::string reason) const;
    /// Names the next value as the one that does not fit.
    [[noreturn]] void fail_type(std::string_view expected);
    [[noreturn]] void fail_length(std::size_t length, std::string_view expected) const;

private:
    bool at_end() const { return at_.position >= input_.size(); }
    char current() const { return at_end() ? '\0' : input_[at_.position]; }
    bool take(char c);
    void skip_white_space();
    void take_literal(std::string_view literal);
    void open_level();
    bool next_in(char closer);
    std::string_view take_key();
    std::string_view take_text();
    void take_escape();
    char32_t take_code_unit();
    void take_digits();
    std::string_view take_number_token();
    Value take_number();
    Value take_integer(std::string_view expected);

    std::string_view input_;
    Mark at_;
    int open_unions_ = 0;
    std::string unescaped_;
};

} // namespace quorvine::json
