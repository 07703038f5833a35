#pragma once

#include <span>
#include <string_view>

// A header says that a type has a JSON form with one of these macros, in the type's namespace.
// The table itself goes into a .cpp file; see table.hpp.

#define JSON_RECORD_FORM(Type) const ::quorvine::json::RecordForm& json_record_form(const Type*)
#define JSON_ENUM_FORM(Type) ::quorvine::json::Names json_enum_form(const Type*)
#define JSON_UNION_FORM(Type) const ::quorvine::json::UnionForm& json_union_form(const Type*)

namespace quorvine::json {

struct RecordForm;
struct UnionForm;
using Names = std::span<const std::string_view>;

template <class T>
concept Record = requires(const T* tag) { json_record_form(tag); };
template <class T>
concept Enum = requires(const T* tag) { json_enum_form(tag); };
template <class T>
concept Union = requires(const T* tag) { json_union_form(tag); };

/// The text that stands for an enumerator.
template <Enum T>
std::string_view name_of(T value) {
    return json_enum_form(&value)[static_cast<std::size_t>(value)];
}

} // namespace quorvine::json
