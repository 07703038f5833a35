#pragma once

#include "json/json.hpp"

// The tables that give types their JSON forms. They stand in a .cpp file, in the type's namespace:
//
//     JSON_ENUM(Theme, "dark", "light")
//     JSON_RECORD(Prefs,
//                 JSON_FIELD(theme).or_default(),
//                 JSON_FIELD(season_id).omit_empty(),
//                 json::field<&Prefs::follows>("season_follow"))
//     JSON_UNION(Check, "status", "pending", "verified")
//
// Names and tags are given in the order of the enumerators and alternatives. See `Field` for the
// rules that a row can have.

#define JSON_RECORD(Type, ...) JSON_RECORD_WITH(Type, ::quorvine::json::UndeclaredKeys{}, __VA_ARGS__)

/// The second argument is `json::keep_undeclared<&Type::member>` or `json::refuse_undeclared`.
#define JSON_RECORD_WITH(Type, undeclared, ...)                                                              \
    JSON_RECORD_FORM(Type) {                                                                                 \
        using Self [[maybe_unused]] = Type;                                                                  \
        static constexpr ::quorvine::json::Field fields[] = {__VA_ARGS__};                                   \
        static constexpr ::quorvine::json::RecordForm form{#Type, undeclared, fields};                       \
        return form;                                                                                         \
    }

/// A row whose key is the member's name. A second argument names the codec to use.
#define JSON_FIELD(member, ...) ::quorvine::json::field<&Self::member __VA_OPT__(, ) __VA_ARGS__>(#member)

#define JSON_ENUM(Type, ...)                                                                                 \
    JSON_ENUM_FORM(Type) {                                                                                   \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                           \
        return names;                                                                                        \
    }

#define JSON_UNION(Type, tag_key, ...)                                                                       \
    JSON_UNION_FORM(Type) {                                                                                  \
        static constexpr std::string_view tags[] = {__VA_ARGS__};                                            \
        static_assert(std::size(tags) == std::variant_size_v<Type>);                                         \
        static constexpr ::quorvine::json::UnionForm form{#Type, tag_key, tags};                             \
        return form;                                                                                         \
    }

namespace quorvine::json {

template <class Pointer>
struct MemberOf;

template <class OwnerType, class MemberType>
struct MemberOf<MemberType OwnerType::*> {
    using Owner = OwnerType;
    using Type = MemberType;
};

template <class T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;

template <auto member, class With = Codec<typename MemberOf<decltype(member)>::Type>>
constexpr Field field(std::string_view key) {
    using Owner = typename MemberOf<decltype(member)>::Owner;
    using Type = typename MemberOf<decltype(member)>::Type;
    return {
        .key = key,
        .missing = Optional<Type> ? Field::Missing::Absent : Field::Missing::Fails,
        .read = [](Reader& reader,
                   void* record) { With::read(reader, static_cast<Owner*>(record)->*member); },
        .write = [](Writer& writer,
                    const void* record) { With::write(writer, static_cast<const Owner*>(record)->*member); },
        .is_empty =
            []([[maybe_unused]] const void* record) {
                if constexpr (requires { &With::is_empty; })
                    return With::is_empty(static_cast<const Owner*>(record)->*member);
                else if constexpr (Optional<Type>)
                    return !(static_cast<const Owner*>(record)->*member).has_value();
                else if constexpr (requires(const Type& value) { value.empty(); })
                    return (static_cast<const Owner*>(record)->*member).empty();
                else
                    return false;
            },
    };
}

/// A codec for an enumeration or union whose first value `omit_empty` is to leave out.
template <class T>
struct FirstIsEmpty : Codec<T> {
    static bool is_empty(const T& value) {
        if constexpr (Enum<T>)
            return value == T{};
        else
            return value.index() == 0;
    }
};

/// Keeps undeclared keys in an `Object` member and writes them back after the declared ones.
template <auto member>
inline constexpr UndeclaredKeys keep_undeclared{.kept_in = [](void* record) {
    return &(static_cast<typename MemberOf<decltype(member)>::Owner*>(record)->*member);
}};

inline constexpr UndeclaredKeys refuse_undeclared{.refused = true};

} // namespace quorvine::json
