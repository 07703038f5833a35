#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvine::json {

class Value;
using Array = std::vector<Value>;
/// Ordered by the bytes of its keys, which is also the order in which it is written.
using Object = std::map<std::string, Value, std::less<>>;

/// Any JSON value. No accessor throws: asking for what is not there gives nothing, or null.
class Value {
public:
    /// The signed alternative is always negative and the double always finite.
    using Variant =
        std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

    Value();
    Value(std::nullptr_t) : Value() {}
    Value(std::same_as<bool> auto value) : Value() { variant_.emplace<bool>(value); }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T value) : Value() {
        if (std::is_signed_v<T> && static_cast<std::int64_t>(value) < 0)
            variant_.emplace<std::int64_t>(value);
        else
            variant_.emplace<std::uint64_t>(value);
    }
    /// Null unless the number is finite.
    Value(double value);
    Value(std::string text);
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(const char* text) : Value(std::string(text)) {}
    Value(Array items);
    Value(Object members);
    template <class T>
    Value(const std::optional<T>& value) : Value(value ? Value(*value) : Value()) {}
    template <class T>
    Value(const std::vector<T>& items) : Value(Array(items.begin(), items.end())) {}

    // Out of line, so that the recursive copying is compiled once.
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(variant_); }
    std::optional<bool> as_bool() const;
    /// Integers only, and only those that fit.
    std::optional<std::uint64_t> as_u64() const;
    std::optional<std::int64_t> as_i64() const;
    /// Any number.
    std::optional<double> as_double() const;
    std::optional<std::string_view> as_text() const;
    std::optional<std::string> as_string() const;

    const Array* as_array() const { return std::get_if<Array>(&variant_); }
    Array* as_array() { return std::get_if<Array>(&variant_); }
    const Object* as_object() const { return std::get_if<Object>(&variant_); }
    Object* as_object() { return std::get_if<Object>(&variant_); }

    /// Empty unless this is an array.
    std::span<const Value> items() const;
    /// Tells a missing member from a null one.
    const Value* find(std::string_view key) const;
    const Value& operator[](std::string_view key) const;
    const Value& operator[](std::size_t index) const;

    const Variant& variant() const { return variant_; }

    /// Numbers of different kinds differ: 1 is not 1.0.
    bool operator==(const Value& other) const;

private:
    Variant variant_;
};

/// Null when the member is missing.
const Value& member(const Object& object, std::string_view key);

} // namespace quorvine::json
