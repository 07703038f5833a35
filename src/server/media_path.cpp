/*
 * Turns URL paths into typed media addresses and addresses into files. A table of prefixes picks
 * the kind, the rest is split into an id and, for some kinds, an index, and the id must pass the
 * file name check after decoding. `resolve_media_path` then asks the library call that fits the
 * kind.
 */
#include "server/media_path.hpp"

#include "base/encoding.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::server {
namespace {

using Kind = MediaAddress::Kind;

struct PathForm {
    std::string_view prefix;
    Kind kind;
    /// 0 when no index follows the id.
    std::size_t most_index_digits = 0;
};

// No prefix here begins another, so the order of rows is free. A new row also needs a route in
// routes.cpp to be reached.
constexpr PathForm path_forms[] = {
    {"/video/", Kind::Video},
    {"/killreel/", Kind::Killreel},
    {"/clip/", Kind::Clip, 10},
    {"/medal-clip/", Kind::MedalClip, 5},
    {"/thumb/", Kind::Thumbnail},
    {"/highlight-thumb/", Kind::HighlightThumbnail, 9},
    {"/medal-thumb/", Kind::MedalThumbnail, 5},
};

std::optional<MediaAddress> parse_media_id_and_index(const PathForm& form, std::string_view rest) {
    std::optional<std::uint32_t> index = 0;
    if (form.most_index_digits > 0) {
        // Splits at the last slash: `abc/3` gives `abc` and `3`. Without a slash both parts are
        // empty, and an empty id is refused at the latest by `is_safe_file_name`.
        const auto [segment, digits] = split_last(rest, "/").value_or(TextPair());
        if (digits.size() > form.most_index_digits || !is_all_digits(digits))
            return std::nullopt;
        index = parse_integer<std::uint32_t>(digits);
        rest = segment;
    }
    auto id = parse_media_id(rest);
    // Ten digits can exceed 32 bits: 4294967296 passes the digit checks but has no value here.
    // Kinds without an index keep the 0 set at the start.
    if (!id || !index)
        return std::nullopt;
    return MediaAddress{form.kind, std::move(*id), *index};
}

} // namespace

bool is_safe_file_name(std::string_view name) {
    // Works on UTF-16 units because the control characters from 0x80 to 0x9f take two bytes in
    // UTF-8, and single bytes of that range also occur inside ordinary Japanese letters.
    const auto is_forbidden = [](char16_t c) {
        return c < u' ' || (c >= u'\x7f' && c <= u'\x9f') || c == u'/' || c == u'\\' || c == u':';
    };
    return !name.empty() && name != "." && !contains(name, "..") &&
           std::ranges::none_of(utf8_to_utf16(name), is_forbidden);
}

std::optional<std::string> parse_media_id(std::string_view segment) {
    std::string id = percent_decode(segment);
    if (!is_valid_utf8(id) || !is_safe_file_name(id))
        return std::nullopt;
    return id;
}

std::optional<MediaAddress> parse_media_path(std::string_view path) {
    for (const PathForm& form : path_forms)
        if (const auto rest = strip_prefix(path, form.prefix))
            return parse_media_id_and_index(form, *rest);
    return std::nullopt;
}

std::optional<Path> resolve_media_path(library::LibraryBackend& library, const MediaAddress& address) {
    // Binds by position, so it depends on the order of the fields in `MediaAddress`.
    const auto& [kind, id, index] = address;
    switch (kind) {
    case Kind::Video:
        return library.video_file(id);
    case Kind::Killreel:
        return library.killreel_file(id);
    case Kind::Clip:
        return library.clip_file(id, index);
    case Kind::Thumbnail:
        return library.thumbnail_file(id);
    case Kind::HighlightThumbnail:
        return library.highlight_thumbnail_file(id, index);
    case Kind::MedalClip:
    case Kind::MedalThumbnail:
        break;
    }
    // Both medal kinds share this call, and its last argument chooses between picture and clip.
    return library.medal_clip_file(id, index, address.is_thumbnail());
}

bool is_dashboard_art_name(std::string_view name) {
    // A missing `.webp` becomes an empty stem and is refused like a bare `.webp`. `map-1.webp`
    // passes, `Map.webp` does not.
    const std::string_view stem = strip_suffix(name, ".webp").value_or("");
    return !stem.empty() && std::ranges::all_of(stem, [](char c) {
        return (c >= 'a' && c <= 'z') || is_digit(c) || c == '-';
    });
}

} // namespace quorvine::server
