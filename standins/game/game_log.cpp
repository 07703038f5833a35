/*
 * Writes a session's log through one open file: a header, then stamped lines for changes of state,
 * map loads and the match. The public steps are short sequences of move_to and write_line that
 * stop at the first failed write. move_to remembers the last state and names it as the origin of
 * the next change, so steps called out of order log transitions from the wrong state.
 */
#include "game/game_log.hpp"

#include "platform/clock.hpp"
#include "platform/files.hpp"

namespace quorvine::standin {
namespace {

// Local time with a two-digit year, month first: 9 March 2025 at 08:05:03 gives "03/09/25
// 08:05:03". The stamps of write_line are in UTC instead.
std::string local_time_text() {
    const CivilTime now = platform::local_now().civil();
    return fmt::format("{:02}/{:02}/{:02} {:02}:{:02}:{:02}", now.month, now.day, now.year % 100, now.hour,
                       now.minute, now.second);
}

std::string map_line(std::string_view map) {
    return fmt::format("LogMapLoadModel: Update: [Map Name: {} | Changed: TRUE]", map);
}

} // namespace

Result<GameLog> GameLog::open(const Path& path) {
    if (path.has_parent_path())
        TRY(platform::create_folders(path.parent_path()));
    // Like the game's, each run's log is a new file.
    platform::remove_file(path).ignore();
    GameLog log(TRY(platform::File::open(path, platform::OpenMode::Replace)));
    // The header carries the byte order mark and has no stamp, so it goes straight to the file and
    // does not count as a frame.
    TRY(log.file_.write(fmt::format("\uFEFFLog file open, {}\r\n", local_time_text())));
    TRY(log.write_line(map_line("MainMenuV2")));
    TRY(log.move_to("MainMenu"));
    return log;
}

Result<void> GameLog::enter_pregame(const LoggedMatch& match) {
    TRY(move_to("TransitionToPregame"));
    TRY(move_to("Pregame"));
    TRY(write_line(
        fmt::format("LogPlatformSessionManager: GET https://game.invalid/pregame/v1/matches/{}", match.id)));
    return write_line(map_line("CharacterSelectPersistentLevel"));
}

Result<void> GameLog::load_match(const LoggedMatch& match) {
    TRY(move_to("TransitionToInGame"));
    TRY(write_line(map_line(match.map)));
    // With the default match this names /Game/Maps/Ascent/Ascent and the mode
    // BombGameMode.BombGameMode_C.
    return write_line(fmt::format("LogNet: Browse: /Game/Maps/{0}/{0}?game=/Game/GameModes/Modes/{1}.{1}_C",
                                  match.map, match.mode));
}

Result<void> GameLog::enter_game() {
    return move_to("InGame");
}

Result<void> GameLog::leave_match() {
    TRY(move_to("TransitionToMainMenu"));
    TRY(write_line(map_line("MainMenuV2")));
    return move_to("MainMenu");
}

Result<void> GameLog::close() {
    return write_line("Log file closed, " + local_time_text());
}

Result<void> GameLog::move_to(std::string_view state) {
    // The state changes even if the write then fails. The first call, from open, goes from
    // "Initialization" to "MainMenu".
    const std::string previous = std::exchange(state_, state);
    return write_line(
        fmt::format("LogGameFlowStateManager: Display: Transitioning from {} to {}", previous, state));
}

Result<void> GameLog::write_line(std::string_view message) {
    const DateTime now = platform::utc_now();
    const CivilTime time = now.civil();
    // Nanoseconds are cut to whole milliseconds, so 123,456,789 gives 123. The frame number goes
    // up by one with each line and is padded with spaces: the first line has "[  1]", and the
    // thousandth starts again at "[  0]".
    return file_.write(fmt::format("[{:04}.{:02}.{:02}-{:02}.{:02}.{:02}:{:03}][{:3}]{}\r\n", time.year,
                                   time.month, time.day, time.hour, time.minute, time.second,
                                   now.nanoseconds / 1'000'000, ++frame_ % 1000, message));
}

} // namespace quorvine::standin
