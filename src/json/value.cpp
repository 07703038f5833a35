/*
 * Holds one JSON value of any kind in a variant. Accessors give an empty result when the kind held
 * does not fit, and lookups that find nothing give a shared null, so a path such as `v["a"]["b"]`
 * can be followed without checking each step.
 */
#include "json/value.hpp"

#include <cmath>
#include <utility>

namespace quorvine::json {
namespace {

// A single null that lives as long as the program, so lookups can return it by reference.
const Value& null_value() {
    static const Value null;
    return null;
}

template <class Held, class As = Held>
std::optional<As> held(const Value::Variant& variant) {
    const Held* value = std::get_if<Held>(&variant);
    return value ? std::optional<As>(*value) : std::nullopt;
}

} // namespace

Value::Value() = default;
// JSON has no NaN or infinity, so these become null.
Value::Value(double value) : variant_(std::isfinite(value) ? Variant(value) : Variant()) {}
Value::Value(std::string text) : variant_(std::move(text)) {}
Value::Value(Array items) : variant_(std::in_place_type<Array>, std::move(items)) {}
Value::Value(Object members) : variant_(std::in_place_type<Object>, std::move(members)) {}

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value::~Value() = default;

// Both go through a temporary, because `other` may lie inside this value.
Value& Value::operator=(const Value& other) {
    return *this = Value(other);
}

Value& Value::operator=(Value&& other) noexcept {
    // Moving a value onto itself keeps its content too, which goes out and comes back.
    Variant taken = std::move(other.variant_);
    variant_ = std::move(taken);
    return *this;
}

std::optional<bool> Value::as_bool() const {
    return held<bool>(variant_);
}

std::optional<std::uint64_t> Value::as_u64() const {
    return held<std::uint64_t>(variant_);
}

std::optional<std::int64_t> Value::as_i64() const {
    // `Reader` stores non-negative integers as unsigned, so a 5 is found here. 9223372036854775808
    // exceeds the signed range and gives nothing.
    if (const auto value = as_u64(); value && std::in_range<std::int64_t>(*value))
        return static_cast<std::int64_t>(*value);
    return held<std::int64_t>(variant_);
}

std::optional<double> Value::as_double() const {
    // Integers above 2^53 may be rounded: 9007199254740993 gives 9007199254740992.
    if (const auto value = held<std::uint64_t, double>(variant_))
        return value;
    if (const auto value = held<std::int64_t, double>(variant_))
        return value;
    return held<double>(variant_);
}

std::optional<std::string_view> Value::as_text() const {
    // The view points into this value and must not outlive it or its next change.
    return held<std::string, std::string_view>(variant_);
}

std::optional<std::string> Value::as_string() const {
    return held<std::string>(variant_);
}

std::span<const Value> Value::items() const {
    const Array* array = as_array();
    return array ? std::span(*array) : std::span<const Value>();
}

// A member that holds null gives a pointer to it, a missing one a null pointer; `operator[]`
// returns a null for both.
const Value* Value::find(std::string_view key) const {
    const Object* object = as_object();
    if (!object)
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : null_value();
}

const Value& Value::operator[](std::size_t index) const {
    return index < items().size() ? items()[index] : null_value();
}

bool Value::operator==(const Value& other) const {
    // The kinds must match as well, so the integer 1 and the double 1.0 are unequal.
    return variant_ == other.variant_;
}

const Value& member(const Object& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? null_value() : found->second;
}

} // namespace quorvine::json
