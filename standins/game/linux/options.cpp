/*
 * Turns the command line into Options, two arguments at a time. parse_options starts from the
 * defaults, lets set_option apply each name and value, and fails with the usage text at the first
 * pair that is refused. A later pair replaces what an earlier one of the same name has set.
 */
#include "game/linux/options.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "detector/detector.hpp"

namespace quorvine::standin {
namespace {

// Tries the narrowest form first and refuses nothing. "2.5" is a time, "10,/tmp/go" is a time and
// a file, and "/tmp/a,b" is a file as a whole, because "/tmp/a" is not a number; a file alone gets
// infinite seconds.
Wait to_wait(std::string_view text) {
    if (const std::optional<double> seconds = parse_double(text))
        return {*seconds};
    if (const std::optional<TextPair> both = split_first(text, ","))
        if (const std::optional<double> seconds = parse_double(both->first))
            return {*seconds, to_path(both->second)};
    return {std::numeric_limits<double>::infinity(), to_path(text)};
}

// Text without an "x" leaves both sides empty, so it gives no size.
std::optional<platform::FrameSize> parse_size(std::string_view text) {
    const TextPair sides = split_first(text, "x").value_or(TextPair{});
    const auto width = parse_integer<std::uint16_t>(sides.first);
    const auto height = parse_integer<std::uint16_t>(sides.second);
    return width && height ? std::optional(platform::FrameSize{*width, *height}) : std::nullopt;
}

/// False when the name or the value makes no sense.
bool set_option(Options& options, std::string_view name, std::string_view value) {
    // "none" parses to an empty value just as a mistake does, so the options that allow it test
    // this flag to tell the two apart.
    const bool none = value == "none";
    // The frame rate and the flash interval must be above zero, because one is a divisor and the
    // other the modulus of a remainder. A value that is not a number fails the same test: it
    // becomes 0 for --fps, and for --flash-every an empty optional, which compares as less than
    // any number.
    if (name == "--log")
        options.log = none ? std::nullopt : std::optional(to_path(value));
    else if (name == "--match-id")
        options.match.id = value;
    else if (name == "--map")
        options.match.map = value;
    else if (name == "--mode")
        options.match.mode = value;
    else if (name == "--menu")
        options.menu = to_wait(value);
    else if (name == "--pregame")
        options.pregame = to_wait(value);
    else if (name == "--loading")
        options.loading = to_wait(value);
    else if (name == "--match")
        options.playing = to_wait(value);
    else if (name == "--linger")
        options.linger = to_wait(value);
    else if (name == "--window")
        return (options.window = parse_size(value)) || none;
    else if (name == "--fps")
        return (options.fps = parse_double(value).value_or(0)) > 0;
    else if (name == "--colour")
        return (options.colour = parse_integer<std::uint32_t>(value, 16)).has_value();
    else if (name == "--tone")
        return (options.tone_hz = parse_double(value)) || none;
    else if (name == "--clock")
        return (options.clock = value == "on") || none;
    else if (name == "--flash-every")
        return (options.flash_every = parse_double(value)) > 0;
    else
        return false;
    return true;
}

} // namespace

Result<Options> parse_options(const std::vector<std::string>& arguments) {
    Options options{.log = detector::default_game_log_path()};
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        // The length is tested first, so a last name without a value is refused before its missing
        // partner is read.
        if (i + 1 == arguments.size() || !set_option(options, arguments[i], arguments[i + 1]))
            return fail(fmt::format("cannot use {}\n\n{}", arguments[i], usage));
    }
    return options;
}

} // namespace quorvine::standin
