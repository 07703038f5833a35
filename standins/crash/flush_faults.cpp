/*
 * Converts a `FlushFaults` to its text form and back through one shared table of names, and gives
 * the errno that belongs to its kind.
 */
#include "crash/flush_faults.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace quorvine::standin::crash {
namespace {

// The entries must keep the order of the enum, as `to_text` uses the kind as an index.
constexpr std::array<std::pair<FlushFaults::Kind, std::string_view>, 4> names{{
    {FlushFaults::Kind::None, "none"},
    {FlushFaults::Kind::FoldersUnsupported, "folders-unsupported"},
    {FlushFaults::Kind::FoldersFail, "folders-eio"},
    {FlushFaults::Kind::FilesFail, "files-eio"},
}};

} // namespace

int FlushFaults::error() const {
    return kind == Kind::FoldersUnsupported ? EINVAL : kind == Kind::None ? 0 : EIO;
}

std::string to_text(const FlushFaults& faults) {
    std::string text(names[static_cast<std::size_t>(faults.kind)].second);
    if (faults.only != 0)
        text += "@" + std::to_string(faults.only) + (faults.onward ? "+" : "");
    return text;
}

std::optional<FlushFaults> parse_flush_faults(std::string_view text) {
    const auto [name, at] = split_first(text, "@").value_or(TextPair{text, ""});
    FlushFaults faults;
    const auto known =
        std::ranges::find(names, name, &std::pair<FlushFaults::Kind, std::string_view>::second);
    if (known == names.end())
        return std::nullopt;
    faults.kind = known->first;
    // An empty `at` alone would not tell "files-eio" from "files-eio@".
    if (contains(text, "@")) {
        // "files-eio@3+" sets `onward`, and the digits before the plus give `only` the value 3.
        faults.onward = at.ends_with("+");
        const std::optional<std::uint64_t> only =
            parse_integer<std::uint64_t>(faults.onward ? at.substr(0, at.size() - 1) : at);
        // 0 is refused because in `only` it stands for every flush, and "none" has no flush to
        // count.
        if (!only || *only == 0 || faults.kind == FlushFaults::Kind::None)
            return std::nullopt;
        faults.only = *only;
    }
    return faults;
}

} // namespace quorvine::standin::crash
