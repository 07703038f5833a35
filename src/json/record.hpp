#pragma once

#include "json/form.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

// The one reader and writer behind every table. Records are passed untyped, so that this code
// exists once and a table costs little to compile.
namespace quorvine::json {

/// One row of a record's table. By default its key is required and always written. A member of type
/// std::optional is instead absent when its key is missing or null, and is written as null then.
struct Field {
    enum class Missing { Fails, Absent, Default };

    std::string_view key;
    Missing missing = Missing::Fails;
    bool omits_empty = false;
    void (*read)(Reader&, void* record) = nullptr;
    void (*write)(Writer&, const void* record) = nullptr;
    bool (*is_empty)(const void* record) = nullptr;

    /// A missing key, or a missing last element of the array form, leaves the member's initial value.
    constexpr Field or_default() const {
        Field row = *this;
        row.missing = Missing::Default;
        return row;
    }
    /// The key is left out when the member is an absent optional or an empty list, map or text, or
    /// else when the row's codec has an `is_empty` and that says so.
    constexpr Field omit_empty() const {
        Field row = *this;
        row.omits_empty = true;
        return row;
    }
};

/// What becomes of the keys that a table does not have. By default they are skipped.
struct UndeclaredKeys {
    bool refused = false;
    Object* (*kept_in)(void* record) = nullptr;
};

struct RecordForm {
    std::string_view name;
    UndeclaredKeys undeclared;
    std::span<const Field> fields;
};

/// An object whose member `tag_key` names the alternative to which its other members belong.
struct UnionForm {
    std::string_view name;
    std::string_view tag_key;
    Names tags;
};

/// Takes an object or, unless undeclared keys are kept, an array of the values in the table's order.
void read_record(Reader& reader, const RecordForm& form, void* record);
/// Writes the members into an object that the caller has opened.
void write_members(Writer& writer, const RecordForm& form, const void* record);

/// Takes the name as a text, or as the only key of an object whose value is null (inside a union also {}).
std::size_t read_enumerator(Reader& reader, Names names);
/// Takes a text that is one of the names.
std::size_t read_name(Reader& reader, Names names, std::string_view expected);

/// Finds the alternative of the union that comes next, and leaves the reader where it was.
std::size_t peek_alternative(Reader& reader, const UnionForm& form);
/// `fields` is null for an alternative that has none.
void read_alternative(Reader& reader, const UnionForm& form, std::size_t index, const RecordForm* fields,
                      void* record);

} // namespace quorvine::json
