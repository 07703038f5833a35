/*
 * Moves records, enumerations and tagged unions between JSON and memory, driven by tables of keys
 * and function pointers. A record comes as an object, matched key by key, or as an array, matched
 * by position. A union is read in two passes: the first finds the tag and rewinds, the second
 * reads the members of the alternative it names. Input that does not fit is thrown through the
 * reader, which can leave a record partly filled.
 */
#include "json/record.hpp"

#include "base/text.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <bitset>

namespace quorvine::json {
namespace {

// Row indices are bit positions in `seen`, so this is the most rows a table may have. Raise it
// before adding a 65th.
constexpr std::size_t most_fields = 64;

[[noreturn]] void fail_unknown(const Reader& reader, std::string_view what, std::string_view found,
                               Names known) {
    // Two names give: expected `dark` or `light`. Three give: expected one of `a`, `b`, `c`.
    const std::string choices = known.empty()       ? fmt::format("there are no {}s", what)
                                : known.size() <= 2 ? "expected `" + join(known, "` or `") + "`"
                                                    : "expected one of `" + join(known, "`, `") + "`";
    reader.fail(fmt::format("unknown {} `{}`, {}", what, found, choices));
}

std::size_t index_of(const Reader& reader, Names names, std::string_view name) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end())
        fail_unknown(reader, "variant", name, names);
    return found - names.begin();
}

/// Keys nearly always come in the table's order, so the search begins where the last one ended.
std::optional<std::size_t> find_field(std::span<const Field> fields, std::string_view key, std::size_t from) {
    for (std::size_t step = 0; step < fields.size(); ++step) {
        // Wraps around once: with three rows and `from` 2 the order is 2, 0, 1. After a match in
        // the last row `from` equals the row count, and the search starts at 0.
        const std::size_t index = from + step < fields.size() ? from + step : from + step - fields.size();
        if (fields[index].key == key)
            return index;
    }
    return std::nullopt;
}

void read_undeclared(Reader& reader, const RecordForm& form, std::string_view key, void* record) {
    if (form.undeclared.refused) {
        std::vector<std::string_view> keys;
        for (const Field& field : form.fields)
            keys.push_back(field.key);
        fail_unknown(reader, "field", key, keys);
    }
    if (!form.undeclared.kept_in)
        return reader.skip();
    // The key is copied before the value is read, which may overwrite the buffer behind it. A
    // repeated undeclared key keeps its last value, whereas a repeated declared one fails.
    Value& slot = (*form.undeclared.kept_in(record))[std::string(key)];
    slot = reader.value();
}

void read_object_form(Reader& reader, const RecordForm& form, void* record,
                      std::optional<std::string_view> tag_key = {}) {
    std::bitset<most_fields> seen;
    std::size_t next = 0;
    for (reader.begin_object(); const auto key = reader.next_key();) {
        if (const std::optional<std::size_t> index = find_field(form.fields, *key, next)) {
            if (seen.test(*index))
                reader.fail(fmt::format("duplicate field `{}`", *key));
            seen.set(*index);
            form.fields[*index].read(reader, record);
            next = *index + 1;
        } else if (key == tag_key) {
            // The tag was already read by `peek_alternative`. Without a `tag_key` this branch is
            // never taken, since an empty optional equals no key.
            reader.skip();
        } else {
            read_undeclared(reader, form, *key, record);
        }
    }
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (!seen[i] && form.fields[i].missing == Field::Missing::Fails)
            reader.fail(fmt::format("missing field `{}`", form.fields[i].key));
}

/// Reads the rest of an open array. `name` is what follows the word "struct" in an error.
void read_array_form(Reader& reader, std::span<const Field> fields, std::string_view name, void* record) {
    // Once `next_element` has returned false the array is closed and must not be asked again, as
    // the call would act on the enclosing level.
    bool open = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        open = open && reader.next_element();
        // Stricter than the object form: only `Default` excuses a missing element, so an optional
        // member needs an explicit null. Two elements for three required rows give: invalid length
        // 2.
        if (open)
            fields[i].read(reader, record);
        else if (fields[i].missing != Field::Missing::Default)
            reader.fail_length(i, fmt::format("struct {} with {} element{}", name, fields.size(),
                                              fields.size() == 1 ? "" : "s"));
    }
    if (open)
        reader.end_array();
}

void read_unit(Reader& reader) {
    if (reader.take_null())
        return;
    // The union count stays raised for records nested in an alternative, so `{}` passes for null
    // there too.
    if (!reader.is_inside_union() || reader.peek() != Reader::Kind::Object)
        reader.fail_type("unit");
    reader.begin_object();
    if (reader.next_key())
        reader.fail("invalid type: map, expected unit");
}

/// "PovCheck" and "insufficient_evidence" give "variant PovCheck::InsufficientEvidence".
std::string alternative_name(const UnionForm& form, std::size_t index) {
    std::string name = fmt::format("variant {}::", form.name);
    for (const std::string_view word : split(form.tags[index], "_"))
        name.append(ascii_upper(word.substr(0, 1))).append(word.substr(1));
    return name;
}

} // namespace

void read_record(Reader& reader, const RecordForm& form, void* record) {
    const Reader::Kind kind = reader.peek();
    if (kind == Reader::Kind::Object)
        return read_object_form(reader, form, record);
    // An array carries no keys, so a form that keeps undeclared ones does not take it.
    if (kind != Reader::Kind::Array || form.undeclared.kept_in)
        reader.fail_type(fmt::format("struct {}", form.name));
    reader.begin_array();
    read_array_form(reader, form.fields, form.name, record);
}

void write_members(Writer& writer, const RecordForm& form, const void* record) {
    for (const Field& field : form.fields) {
        if (field.omits_empty && field.is_empty(record))
            continue;
        writer.key(field.key);
        field.write(writer, record);
    }
    if (!form.undeclared.kept_in)
        return;
    // The cast is there because `kept_in` takes a mutable record, which reading needs; here the
    // map is only read.
    for (const auto& [key, value] : *form.undeclared.kept_in(const_cast<void*>(record))) {
        writer.key(key);
        writer.value(value);
    }
}

std::size_t read_name(Reader& reader, Names names, std::string_view expected) {
    return index_of(reader, names, reader.text(expected));
}

std::size_t read_enumerator(Reader& reader, Names names) {
    if (reader.peek() != Reader::Kind::Object)
        return read_name(reader, names, "string or map");

    constexpr std::string_view not_one_key = "invalid value: map, expected map with a single key";
    reader.begin_object();
    const std::optional<std::string_view> key = reader.next_key();
    if (!key)
        reader.fail(std::string(not_one_key));
    // Looked up before the value is read, because the key's view lasts only until the next text.
    const std::size_t index = index_of(reader, names, *key);
    read_unit(reader);
    // This call also consumes the closing brace, so it is needed even when no second key comes.
    if (reader.next_key())
        reader.fail(std::string(not_one_key));
    return index;
}

std::size_t peek_alternative(Reader& reader, const UnionForm& form) {
    const Reader::Kind kind = reader.peek();
    const Reader::Mark start = reader.mark();
    std::optional<std::size_t> index;
    if (kind == Reader::Kind::Array) {
        reader.begin_array();
        if (reader.next_element())
            index = read_name(reader, form.tags, "variant identifier");
    } else if (kind == Reader::Kind::Object) {
        // The tag may stand anywhere, so the loop goes through all members; going on after the tag
        // also finds a second one.
        for (reader.begin_object(); const auto key = reader.next_key();) {
            if (*key != form.tag_key)
                reader.value(); // not skipped: the nesting limit holds for every member of a union
            else if (index)
                reader.fail(fmt::format("duplicate field `{}`", form.tag_key));
            else
                index = read_name(reader, form.tags, "variant identifier");
        }
    } else {
        reader.fail_type(fmt::format("internally tagged enum {}", form.name));
    }
    if (!index)
        reader.fail(fmt::format("missing field `{}`", form.tag_key));
    // Restores depth and first-element flag along with the position, so `read_alternative` can
    // open the value again.
    reader.rewind(start);
    return *index;
}

void read_alternative(Reader& reader, const UnionForm& form, std::size_t index, const RecordForm* fields,
                      void* record) {
    const RecordForm table = fields ? *fields : RecordForm{};
    // This is a count because unions can nest. A failure further down leaves it raised, but that
    // also ends the read.
    reader.enter_union();
    if (reader.peek() == Reader::Kind::Object) {
        read_object_form(reader, table, record, form.tag_key);
    } else {
        reader.begin_array();
        // Steps to the tag, which `peek_alternative` has already checked, and passes over it. Only
        // later elements count in errors: `["verified"]` with one required row gives invalid
        // length 0.
        reader.next_element();
        reader.skip();
        read_array_form(reader, table.fields, alternative_name(form, index), record);
    }
    reader.leave_union();
}

} // namespace quorvine::json
