#pragma once

#include "dashboard/match_detail.hpp"

namespace quorvine::dashboard {

enum class MarkKind { Kill, Death };

struct ClipMark {
    /// Seconds.
    double t = 0;
    MarkKind kind = MarkKind::Kill;
    std::string label;
};

/// From and to, in seconds from the start of the scene.
using Skip = std::array<double, 2>;

/// What a kill compilation lacks.
struct ClipScene {
    std::uint64_t kills = 0;
    std::uint32_t headshots = 0;
    std::optional<std::string> weapon;
    std::optional<std::uint64_t> round;
    std::optional<bool> first_kill;
    std::optional<Side> side;
    /// Such as "1v2", and only when it was won.
    std::optional<std::string> clutch;
    /// Set when the video is the whole recording and the scene is this window of it.
    std::optional<double> start;
    std::optional<double> end;
    std::optional<double> source_time;
    double thumb_time = 0;
};

enum class ClipKind { Auto, Medal, Reel };

struct ClipEntry {
    std::string id;
    /// The id of the match entry.
    std::string match;
    ClipKind kind = ClipKind::Auto;
    std::string title;
    std::optional<std::int64_t> length_sec;
    std::string video;
    std::optional<std::string> poster;
    std::vector<ClipMark> marks;
    /// The same moment in the whole recording.
    std::optional<std::string> source;

    // Only some kinds of clip have these, and the others leave their keys out.
    std::optional<ClipScene> scene;
    std::optional<std::vector<Skip>> skips;
    std::optional<bool> favorite;
    std::optional<bool> imported_reel;
};

} // namespace quorvine::dashboard
