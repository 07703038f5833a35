/*
 * Parses versions such as 1.4.0-rc.2+build.7 and puts them in order. Parsing cuts the text from
 * the back: first the build, then the pre-release, and what remains must be three numbers.
 * Comparison goes the other way, from the numbers through the pre-release to the build, and stops
 * at the first difference.
 */
#include "tools/semantic_version.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace quorvine::tools {
namespace {

/// Cuts off what follows the marker. False when that is not a list of identifiers.
bool take_identifiers(std::string_view& text, std::string_view marker,
                      std::vector<std::string>& identifiers) {
    const std::optional<TextPair> halves = split_first(text, marker);
    if (!halves)
        return true;
    text = halves->first;
    for (const std::string_view identifier : split(halves->second, ".")) {
        const auto is_allowed = [](char c) { return is_ascii_alphanumeric(c) || c == '-'; };
        // An empty identifier, as in 1.0.0-a..b, makes the whole version invalid.
        if (identifier.empty() || !std::ranges::all_of(identifier, is_allowed))
            return false;
        identifiers.emplace_back(identifier);
    }
    return true;
}

/// Numbers come before words, and are compared as numbers however long they are.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    // The operands are swapped because false sorts before true: for 7 against rc this gives less.
    if (is_all_digits(a) != is_all_digits(b))
        return is_all_digits(b) <=> is_all_digits(a);
    // Of two numbers the one with more digits is larger, so 9 comes before 10, which plain text
    // order would reverse.
    return is_all_digits(a) && a.size() != b.size() ? a.size() <=> b.size() : a <=> b;
}

// A list that is the start of another comes first: alpha before alpha.1.
std::strong_ordering compare(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(), compare_identifier);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    SemanticVersion version;
    // The plus sign must go first, since a build may contain hyphens: in 1.0.0+a-b the hyphen
    // starts no pre-release.
    if (!take_identifiers(text, "+", version.build) || !take_identifiers(text, "-", version.pre_release))
        return std::nullopt;
    const std::vector<std::string_view> numbers = split(text, ".");
    if (numbers.size() != version.numbers.size())
        return std::nullopt;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<std::uint64_t> number = parse_integer<std::uint64_t>(numbers[i]);
        if (!number)
            return std::nullopt;
        version.numbers[i] = *number;
    }
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    if (numbers != other.numbers)
        return numbers <=> other.numbers;
    // A release ranks above its pre-releases, so 1.0.0 > 1.0.0-rc.1; the list comparison alone
    // would put the empty list first.
    if (pre_release.empty() != other.pre_release.empty())
        return pre_release.empty() <=> other.pre_release.empty();
    if (pre_release != other.pre_release)
        return compare(pre_release, other.pre_release);
    return compare(build, other.build);
}

} // namespace quorvine::tools
