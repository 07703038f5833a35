/*
 * Turns the command line into desktop::Options through one table of flags, from which the usage
 * text is made as well. parse_flags starts from the product's options and builds the table over
 * that same object, so that assign can write a value straight into its setting through the pointer
 * in the matching row. A setting whose flag is not given keeps the product's value. The first
 * argument that does not fit ends the parsing with an error, and the half-filled options are
 * dropped.
 */
#include "flags.hpp"

#include "base/numbers.hpp"

#include <algorithm>
#include <variant>
#include <vector>

namespace quorvine::dev {
namespace {

using std::chrono::milliseconds;

// The type of pointer held in `target` decides how the value's text is read. The pointers own
// nothing, so a Flag must not outlive the options it was made for.
struct Flag {
    std::string_view name;
    std::string_view meaning;
    std::variant<std::string*, Path*, std::uint64_t*, milliseconds*> target;
};

/// The flags that take a value.
std::vector<Flag> flags_of(desktop::Options& options) {
    // A reference, as a copy would leave the pointers below leading into a local that is gone on
    // return.
    desktop::Services& services = options.services;
    return {
        {"--instance", "the name under which only one instance runs", &options.identifier},
        {"--game-process", "the file name of the game's executable", &options.game_process},
        {"--free-space-floor", "the bytes that must be free for a recording", &options.free_space_floor},
        {"--turn-ms", "the pause between two looks at the game", &options.waits.turn},
        {"--post-match-ms", "how long a recording goes on after its match", &options.waits.post_match_tail},
        {"--quit-limit-ms", "how long quitting waits for the recorders", &options.waits.quit_limit},
        {"--worker-ms", "the pause between two passes over the library", &options.waits.worker},
        {"--first-update-check-ms", "the wait before the first look for an update",
         &options.waits.first_update_check},
        {"--community-url", "the community service's address", &services.community_url},
        {"--ca-file", "the certificates to trust, in place of the system's", &services.ca_file},
        {"--update-endpoint", "the update manifest's address", &services.update_endpoint},
        {"--update-public-key", "the key that updates are signed for", &services.update_public_key},
        {"--tool-host", "the address below which the tools are fetched", &services.tool_host},
        {"--ffmpeg-archive-sha256", "the digest of FFmpeg's archive", &services.ffmpeg.archive},
        {"--ffmpeg-exe-sha256", "the digest of FFmpeg's executable", &services.ffmpeg.executable},
        {"--replay-archive-sha256", "the digest of the replay reader's archive", &services.replay.archive},
        {"--replay-exe-sha256", "the digest of the replay reader's executable", &services.replay.executable},
    };
}

// The flag is needed only for its name in the message.
template <class Integer>
Result<Integer> number_for(const Flag& flag, std::string_view value) {
    if (const std::optional<Integer> number = parse_integer<Integer>(value))
        return *number;
    return fail(fmt::format("{} needs a whole number, not \"{}\"", flag.name, value));
}

// Waits are read as unsigned 32-bit numbers, which rules out negative ones. When a number cannot
// be read, TRY returns the error before anything is written.
Result<void> assign(const Flag& flag, const std::string& value) {
    if (std::string* const* text = std::get_if<std::string*>(&flag.target))
        **text = value;
    else if (Path* const* path = std::get_if<Path*>(&flag.target))
        **path = to_path(value);
    else if (milliseconds* const* wait = std::get_if<milliseconds*>(&flag.target))
        **wait = milliseconds(TRY(number_for<std::uint32_t>(flag, value)));
    else
        *std::get<std::uint64_t*>(flag.target) = TRY(number_for<std::uint64_t>(flag, value));
    return {};
}

} // namespace

Result<desktop::Options> parse_flags(std::span<const std::string> arguments) {
    desktop::Options options = desktop::product_options();
    const std::vector<Flag> flags = flags_of(options);
    // The loop's own step passes the flag, or the value once that has been taken.
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (*argument == "--no-window") {
            options.windowless = true;
        } else if (*argument != desktop::quit_argument) {
            // Names must match in full: neither a shortened flag nor the form --turn-ms=5 is
            // found.
            const auto flag = std::ranges::find(flags, *argument, &Flag::name);
            if (flag == flags.end())
                return fail(fmt::format("unknown flag {}", *argument));
            // Whatever follows is taken as the value, even if it looks like a flag: "--instance
            // --no-window" sets the name to "--no-window" and leaves the window on.
            if (++argument == arguments.end())
                return fail(fmt::format("{} needs a value", flag->name));
            TRY(assign(*flag, *argument));
        }
    }
    return options;
}

std::string usage() {
    // Gives the table's pointers something to point at; no value is read or written through them.
    desktop::Options options;
    std::string text = "usage: quorvine-dev [--no-window] [--quit] [FLAG VALUE]...\n";
    // The longest names have 23 characters, so a width of 25 leaves at least two spaces before the
    // meaning.
    for (const Flag& flag : flags_of(options))
        text += fmt::format("\n  {:<25}{}", flag.name, flag.meaning);
    return text;
}

} // namespace quorvine::dev
