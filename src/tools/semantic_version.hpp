/*
 * Holds a version as three numbers and two identifier lists, parsed from text and fully ordered.
 */
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::tools {

struct SemanticVersion {
    std::array<std::uint64_t, 3> numbers{};
    std::vector<std::string> pre_release;
    /// Breaks a tie when all else is equal.
    std::vector<std::string> build;

    static std::optional<SemanticVersion> parse(std::string_view text);

    // Compares the build too, and so agrees with the ordering below: equal means identical.
    bool operator==(const SemanticVersion&) const = default;
    std::strong_ordering operator<=>(const SemanticVersion& other) const;
};

} // namespace quorvine::tools
