/*
 * Holds the settings of one run with their defaults, and the usage text that explains them.
 * parse_options fills an Options from pairs of name and value, and the game then goes through its
 * phases by the Wait that belongs to each.
 */
#pragma once

#include "game/game_log.hpp"
#include "painter/script.hpp"
#include "platform/screen.hpp"

namespace quorvine::standin {

// The defaults given here repeat those of Options and Wait, so a change to either needs the same
// change in the other.
inline constexpr std::string_view usage = R"(usage: VALORANT-Win64-Shipping.exe [--NAME VALUE]...

Prints "ready" once its window and tone are up, plays one match and returns to the menu.

  --log PATH|none        default: where the application looks for it
  --match-id, --map, --mode
  --menu WAIT            before agent selection (default 1)
  --pregame WAIT         agent selection (1)
  --loading WAIT         from the start of the match to its first picture (1)
  --match WAIT           the match itself (as long as the painted one)
  --linger WAIT          from the end of the match to the end of the process (inf)
  --window WxH|none      (1280x720)
  --fps N                (30)
  --colour RRGGBB        in place of the painted match
  --tone HZ|none         (440)
  --flash-every SECONDS  flash white at this interval, and sound the tone only then
  --clock on|none        paint the time since the start as the picture's colour (game/clock_colour.hpp),
                         in place of all else (none)

A WAIT is a number of seconds, the path of a file whose appearance ends it, or both as SECONDS,PATH
for whichever comes first.
)";

// Ends at whichever comes first. Without a file only the time counts, and with infinite seconds
// only the file.
struct Wait {
    double seconds = 1;
    std::optional<Path> until_file;
};

// An empty log, window or tone_hz leaves that part out of the run.
struct Options {
    std::optional<Path> log;
    LoggedMatch match;
    Wait menu;
    Wait pregame;
    Wait loading;
    Wait playing = {painter::short_match().duration};
    // By default the process stays after the match until it is ended from outside or drawing
    // fails.
    Wait linger = {std::numeric_limits<double>::infinity()};
    std::optional<platform::FrameSize> window = platform::FrameSize{1280, 720};
    double fps = 30;
    std::optional<std::uint32_t> colour;
    std::optional<double> tone_hz = 440;
    // When empty, the picture does not flash and the tone sounds without a break.
    std::optional<double> flash_every;
    // Takes precedence over the flash and the plain colour.
    bool clock = false;
};

Result<Options> parse_options(const std::vector<std::string>& arguments);

} // namespace quorvine::standin
