#pragma once

#include "json/form.hpp"
#include "json/value.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvine::records {

/// Start and end, in seconds of the video.
using BuyPhase = std::array<double, 2>;

struct Round {
    /// Counted from 1.
    std::uint32_t n = 0;
    std::optional<BuyPhase> buy;
    /// Seconds of the video.
    std::optional<double> start;
    std::optional<double> start_in_match;
    /// "attack" or "defense".
    std::optional<std::string> side;
    std::optional<std::uint32_t> ally_before;
    std::optional<std::uint32_t> enemy_before;
    std::uint32_t kills = 0;
    std::uint32_t deaths = 0;
    /// What came first for the player: "kill" or "death".
    std::optional<std::string> first;
    /// "win" or "lose".
    std::optional<std::string> result;
    /// Undeclared keys, kept as they were read.
    json::Object extra;

    bool operator==(const Round&) const = default;
};
JSON_RECORD_FORM(Round);

struct SideSummary {
    std::uint32_t won = 0;
    std::uint32_t lost = 0;
    std::uint32_t kills = 0;
    /// The rounds in which the player died.
    std::uint32_t deaths = 0;
    std::uint32_t rounds = 0;

    bool operator==(const SideSummary&) const = default;
};
JSON_RECORD_FORM(SideSummary);

struct BySide {
    SideSummary attack;
    SideSummary defense;
    /// Undeclared keys, kept as they were read.
    json::Object extra;

    bool operator==(const BySide&) const = default;
};
JSON_RECORD_FORM(BySide);

struct RoundSummary {
    std::uint32_t rounds = 0;
    std::uint32_t won = 0;
    std::uint32_t lost = 0;
    std::uint32_t first_kills = 0;
    std::uint32_t first_deaths = 0;
    BySide by_side;

    bool operator==(const RoundSummary&) const = default;
};
JSON_RECORD_FORM(RoundSummary);

/// What the end of the video shows.
struct ResultRead {
    /// "win", "lose" or "draw".
    std::optional<std::string> outcome;
    std::optional<std::uint32_t> ally;
    std::optional<std::uint32_t> enemy;
    /// Such as "17/12/4".
    std::optional<std::string> kda;

    bool operator==(const ResultRead&) const = default;
};
JSON_RECORD_FORM(ResultRead);

} // namespace quorvine::records
