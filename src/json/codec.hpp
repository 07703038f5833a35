/*
 * Maps C++ types to JSON and back, choosing a Codec specialization at compile time. The free read
 * and write functions are the entry points, and container codecs call them again for their
 * elements, so nested types work without further code. Records, enums and unions get their layout
 * from form functions found through a pointer to the type. Readers fill an existing object in
 * place, so element types must be default-constructible. Every codec draws on one Reader or Writer
 * that moves forward, which makes the order of calls the order in the JSON text.
 */
#pragma once

#include "base/secret.hpp"
#include "json/record.hpp"

#include <fmt/core.h>

#include <array>
#include <limits>
#include <set>
#include <utility>

namespace quorvine::json {

/// How a type is read and written. A table's row can name another class of this shape instead.
template <class T>
struct Codec;

template <class T>
void read(Reader& reader, T& value) {
    Codec<T>::read(reader, value);
}

template <class T>
void write(Writer& writer, const T& value) {
    Codec<T>::write(writer, value);
}

// bool is an integral type too; this full specialization takes precedence over the integer codec
// below.
template <>
struct Codec<bool> {
    static void read(Reader& reader, bool& value) { value = reader.boolean(); }
    static void write(Writer& writer, bool value) { writer.boolean(value); }
};

template <std::integral T>
struct Codec<T> {
    using Limits = std::numeric_limits<T>;
    using Widest = std::conditional_t<Limits::is_signed, std::int64_t, std::uint64_t>;

    // The limits are those of T itself, but the label knows two sizes: a uint16_t is bounded by
    // 65535 and labelled "u32". The cast relies on the reader keeping to the limits.
    static void read(Reader& reader, T& value) {
        if constexpr (Limits::is_signed)
            value = static_cast<T>(
                reader.signed_integer(Limits::min(), Limits::max(), sizeof(T) == 8 ? "i64" : "i32"));
        else
            value = static_cast<T>(reader.unsigned_integer(Limits::max(), sizeof(T) == 8 ? "u64" : "u32"));
    }
    // Widening to 64 bits keeps the sign of T, and the braces would reject a narrowing conversion
    // at compile time.
    static void write(Writer& writer, T value) { writer.integer(Widest{value}); }
};

template <>
struct Codec<double> {
    static void read(Reader& reader, double& value) { value = reader.number(); }
    static void write(Writer& writer, double value) { writer.number(value); }
};

template <>
struct Codec<std::string> {
    static void read(Reader& reader, std::string& value) { value = reader.text(); }
    static void write(Writer& writer, const std::string& value) { writer.text(value); }
};

/// For records that are only written: nothing could own a text that was read.
template <>
struct Codec<std::string_view> {
    static void read(Reader& reader, std::string_view&) { reader.fail_type("a borrowed string"); }
    static void write(Writer& writer, std::string_view value) { writer.text(value); }
};

template <>
struct Codec<Secret> {
    static void read(Reader& reader, Secret& value) { value = Secret(reader.text()); }
    // Puts the plain text into the output, so whatever receives the JSON holds the secret.
    static void write(Writer& writer, const Secret& value) { writer.text(value.reveal()); }
};

template <>
struct Codec<Value> {
    static void read(Reader& reader, Value& value) { value = reader.value(); }
    static void write(Writer& writer, const Value& value) { writer.value(value); }
};

template <class T>
struct Codec<std::optional<T>> {
    // Null stands for the empty optional. In nested optionals an empty inner one is therefore
    // written as null and read back as an empty outer one.
    static void read(Reader& reader, std::optional<T>& value) {
        if (reader.take_null())
            value.reset();
        else
            json::read(reader, value.emplace());
    }
    static void write(Writer& writer, const std::optional<T>& value) {
        value ? json::write(writer, *value) : writer.null();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(Reader& reader, std::vector<T>& items) {
        // Reading replaces the old items instead of adding to them.
        items.clear();
        for (reader.begin_array(); reader.next_element();)
            json::read(reader, items.emplace_back());
    }
    // Takes any range of T, because the array and set codecs inherit this function.
    static void write(Writer& writer, const auto& items) {
        writer.begin_array();
        for (const T& item : items)
            json::write(writer, item);
        writer.end_array();
    }
};

template <class T, std::size_t length>
struct Codec<std::array<T, length>> : Codec<std::vector<T>> {
    static void read(Reader& reader, std::array<T, length>& items) {
        // Built once for each element type and length, then used for both kinds of error.
        static const std::string expected = fmt::format("an array of length {}", length);
        reader.begin_array(expected);
        for (std::size_t i = 0; i < length; ++i) {
            // When [1, 2] is read into an array of length 3, this fails with i = 2, the number of
            // elements that were there.
            if (!reader.next_element())
                reader.fail_length(i, expected);
            json::read(reader, items[i]);
        }
        // The loop stops after the last slot without asking for another element, so the array has
        // to be closed here. The vector's loop instead runs until next_element says no.
        reader.end_array();
    }
};

template <class T>
struct Codec<std::set<T>> : Codec<std::vector<T>> {
    static void read(Reader& reader, std::set<T>& items) {
        // Elements of a set are const and cannot be read in place, so they go through a vector.
        // [3, 1, 3] becomes {1, 3} and is written as [1, 3].
        std::vector<T> listed;
        json::read(reader, listed);
        items = {listed.begin(), listed.end()};
    }
};

/// A key that occurs twice keeps its later value.
template <class T, class Order>
struct Codec<std::map<std::string, T, Order>> {
    static void read(Reader& reader, std::map<std::string, T, Order>& members) {
        members.clear();
        for (reader.begin_object(); const auto key = reader.next_key();)
            json::read(reader, members.insert_or_assign(std::string(*key), T{}).first->second);
    }
    static void write(Writer& writer, const std::map<std::string, T, Order>& members) {
        writer.begin_object();
        for (const auto& [key, value] : members) {
            writer.key(key);
            json::write(writer, value);
        }
        writer.end_object();
    }
};

// The position in the name list is the enumerator's value, so enumerators must count up from 0 in
// the order of the names. The pointer passed to the form function selects the overload by its
// type.
template <Enum T>
struct Codec<T> {
    static void read(Reader& reader, T& value) {
        value = static_cast<T>(read_enumerator(reader, json_enum_form(&value)));
    }
    static void write(Writer& writer, T value) { writer.text(name_of(value)); }
};

template <Record T>
struct Codec<T> {
    static void read(Reader& reader, T& record) { read_record(reader, json_record_form(&record), &record); }
    // The braces are written here and not by write_members, so that a union can put its tag into
    // the same object.
    static void write(Writer& writer, const T& record) {
        writer.begin_object();
        write_members(writer, json_record_form(&record), &record);
        writer.end_object();
    }
};

/// A std::variant whose alternatives are records, or empty structs that need no table.
template <Union T>
struct Codec<T> {
    static void read(Reader& reader, T& value) {
        const UnionForm& form = json_union_form(&value);
        // The tag decides the alternative before any member is read, as the variant must already
        // hold the right type when visit passes it on.
        const std::size_t index = peek_alternative(reader, form);
        select(value, index, std::make_index_sequence<std::variant_size_v<T>>());
        std::visit([&](auto& held) { read_alternative(reader, form, index, fields_of(held), &held); }, value);
    }

    static void write(Writer& writer, const T& value) {
        const UnionForm& form = json_union_form(&value);
        writer.begin_object();
        writer.key(form.tag_key);
        // Tags stand in the order of the variant's alternatives: the second alternative is written
        // with tags[1]. The variant must hold a value, since a valueless one has no valid index.
        writer.text(form.tags[value.index()]);
        std::visit(
            [&](const auto& held) {
                // An empty struct without a table adds nothing, which leaves an object with just
                // the tag.
                if (const RecordForm* fields = fields_of(held))
                    write_members(writer, *fields, &held);
            },
            value);
        writer.end_object();
    }

private:
    // emplace needs its index at compile time, so the fold compares the runtime index with each
    // possible one and acts on the match. With three alternatives and index 1, emplace<1> runs and
    // the other two do nothing. The new alternative starts from its defaults, even if the variant
    // held the same type before.
    template <std::size_t... all>
    static void select(T& value, std::size_t index, std::index_sequence<all...>) {
        ((index == all ? void(value.template emplace<all>()) : void()), ...);
    }

    template <class Alternative>
    static const RecordForm* fields_of(const Alternative& alternative) {
        // A non-empty alternative without a table fails to compile here, so its members cannot be
        // left out unnoticed.
        if constexpr (std::is_empty_v<Alternative> && !Record<Alternative>)
            return nullptr;
        else
            return &json_record_form(&alternative);
    }
};

} // namespace quorvine::json
