// The stage that the dashboard's browser journeys play on (web/journeys/harness/stage.ts drives it), and
// `./dev demo` too: `quorvine-dev --no-window` in a scratch profile of its own (folders, single-instance
// name, session bus and keyring), pointed at the stand-in community service over HTTPS on 127.0.0.1. The
// service knows "user-1" (はやて, hayate@example.com, with the Riot ID Hayate#JP1), a history of made-up
// matches of that player, and Kaede#JP2, whom nobody has registered.
//
// Its first line of output is the setting, in JSON:
//   {"dashboard": URL with the token, "saveDir", "configFile", "library",
//    "history": [{"matchId", "recordingId"?, "drawn", "replay"}, ...] newest first, "gameMatchId"?}
// where "drawn" says that both teams won as many rounds, "recordingId" names the painted recording of
// the match (--recordings), and "gameMatchId" (--game) is the id of the match that the game plays. After
// that it reads one command a line and answers each with one line of JSON, {"error": "..."} when it
// failed. It ends all that it started when its input closes, or on SIGINT or SIGTERM.
//
// Flags:
//   --matches N        the matches in the service's history (60)
//   --admin            user-1 is an administrator of the service
//   --no-riot-id       user-1 has registered no Riot ID yet
//   --replay           the newest match's replay has been downloaded in the game, and the replay reader
//                      (the stand-in's) is installed: its tactical review replays everyone's movements
//   --game             the stand-in game runs, waiting in its menu, in a 640x360 window on an X server and
//                      with a sound server of the stage's own; the profile records at 540p and 15 fps so
//                      as to spare the machine
//   --signed-in        user-1 has signed in, through the dashboard and the login page as with visit-login,
//                      before the first line
//   --recordings N     (--signed-in) the newest N matches of the history are painted ones, whose
//                      recordings (640x360, 4 fps, made before the application starts) lie in the save
//                      folder; the first line waits until the application has imported and verified each
//                      of them and cut its clips. From the newest on they are the short 2-0 victory on
//                      Ascent as Jett, a 1-2 unrated defeat on Bind as Reyna, and a whole 13-4 victory
//                      of 17 rounds in compressed time on Split as Omen; then the list begins again
//   --storage-limit-gb N  (--game) the settings' storage limit, which the clean-up keeps the save folder
//   under
//   --padding-mb N     each painted recording is N MiB larger, in a hole at the end of its video that takes
//                      no room on the disk, so that a few of them fill the storage limit
//   --window           quorvine-dev shows its window, and the game (if any) runs beside it, on an X server
//                      of the stage's own that is a window on $DISPLAY. The sign-in and the wait for the
//                      recordings happen before, without the window, since only then does the application
//                      print its address; afterwards "dashboard" is empty
//   --demo             for `./dev demo`: --game, --signed-in and --recordings 3, with plain lines on
//                      standard output in place of JSON. The stage plays the match through by itself, closes
//                      the game and tells each step until the recording is verified and its clips are cut;
//                      then it reads no commands and runs until SIGINT or SIGTERM
//   -- FLAG...         what follows is passed on to quorvine-dev
//
// Commands:
//   fault {JSON}       the service answers so in place of its own (path, status, code, body, times,
//                      retry_after, delivery); answers {}
//   clear-faults       takes back every fault; answers {}
//   restart-app        quits the application as the user would and starts it again; answers
//                      {"dashboard": URL}, since the token is new
//   visit-login [USER] waits for the application to open the login page in the browser, and picks USER
//                      there (user-1); answers {"url": what was opened}
//   begin-match        (--game) the game leaves its menu and plays the painted match (the short one of
//                      standins/painter), which the service then knows and the application records; the
//                      match ends by itself once it has been played through
//   end-match          (--game) the match ends now; the game stays in its menu afterwards, with no more
//                      matches
//   close-game         (--game) waits for the match to end and the game to close, which lets the
//                      application work on its library
//   new-game           (--game) the game ends, in whatever phase, and a new one waits in its menu for a
//                      match under a new id; answers {"gameMatchId"}
//   kill-app           ends the application with SIGKILL and starts it again; answers {"dashboard": URL}
//   paint-recording    (--signed-in) a painted recording of one more match of the history appears in the
//                      save folder; answers {"recordingId"}
//
// A new flag is read in `parse_options`; a new command is a function in the table of commands.cpp.

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "platform/process.hpp"
#include "stage/commands.hpp"
#include "stage/demo.hpp"
#include "json/json.hpp"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace quorvine::standin {
namespace {

Result<StageOptions> parse_options(const std::vector<std::string>& arguments) {
    const auto usage =
        fail("usage: stage [--matches N] [--admin] [--no-riot-id] [--replay] [--game] "
             "[--signed-in] [--recordings N] [--storage-limit-gb N] [--padding-mb N] [--window] "
             "[--demo] [-- QUORVINE-DEV-FLAG...]");
    StageOptions options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (*argument == "--admin") {
            options.admin = true;
        } else if (*argument == "--no-riot-id") {
            options.riot_id = false;
        } else if (*argument == "--replay") {
            options.replay = true;
        } else if (*argument == "--game") {
            options.game = true;
        } else if (*argument == "--signed-in") {
            options.signed_in = true;
        } else if (*argument == "--window") {
            options.window = true;
        } else if (*argument == "--demo") {
            options.game = options.signed_in = options.telling = true;
            options.recordings = std::max<std::size_t>(options.recordings, 3);
        } else if ((*argument == "--matches" || *argument == "--recordings") &&
                   argument + 1 != arguments.end()) {
            const std::optional<std::size_t> count = parse_integer<std::size_t>(*(argument + 1));
            if (!count)
                return usage;
            (*argument == "--matches" ? options.matches : options.recordings) = *count;
            ++argument;
        } else if (*argument == "--storage-limit-gb" && argument + 1 != arguments.end()) {
            options.storage_limit_gb = parse_integer<std::uint32_t>(*++argument);
            if (!options.storage_limit_gb)
                return usage;
        } else if (*argument == "--padding-mb" && argument + 1 != arguments.end()) {
            const std::optional<std::uint64_t> megabytes = parse_integer<std::uint64_t>(*++argument);
            if (!megabytes || *megabytes > (std::uint64_t{1} << 30))
                return usage;
            options.padding_mb = *megabytes;
        } else if (*argument == "--") {
            options.app_flags.assign(argument + 1, arguments.end());
            break;
        } else {
            return usage;
        }
    }
    return options;
}

void answer(const json::Value& value) {
    std::puts(json::to_compact(value).c_str());
    std::fflush(stdout);
}

/// Blocks SIGINT and SIGTERM, so that they can be read from the descriptor instead: the stage then ends
/// the way it does when its input closes.
int signal_descriptor() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return ::signalfd(-1, &signals, SFD_CLOEXEC);
}

bool has_signal(int signals) {
    pollfd watched{.fd = signals, .events = POLLIN};
    return ::poll(&watched, 1, 0) > 0;
}

/// Until the input closes or a signal comes. A stage that tells what happens reads no input.
void serve(Stage& stage, int signals, bool reads_input) {
    std::string input;
    while (true) {
        pollfd watched[] = {{.fd = signals, .events = POLLIN}, {.fd = STDIN_FILENO, .events = POLLIN}};
        ::poll(watched, reads_input ? 2 : 1, 100);
        // The signal may have ended the application too, which is no fault then.
        if (watched[0].revents != 0)
            return;
        stage.pump();
        if (!reads_input || watched[1].revents == 0)
            continue;
        char bytes[4096];
        const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (read <= 0)
            return;
        input.append(bytes, static_cast<std::size_t>(read));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            const Result<json::Value> answered = carry_out(stage, std::string_view(input).substr(0, end));
            answer(answered ? *answered : json::Object{{"error", answered.error().message}});
        }
    }
}

Result<void> run(const std::vector<std::string>& arguments) {
    const StageOptions options = TRY(parse_options(arguments));
    const int signals = signal_descriptor();
    if (signals < 0)
        return fail("the signals cannot be watched");
    try {
        Stage stage(options);
        if (options.telling) {
            play_demo(stage, [signals] { return has_signal(signals); });
            stage.tell("Ctrl-C ends everything that the demo started.");
        } else {
            answer(stage.setting());
        }
        serve(stage, signals, !options.telling);
    } catch (const DemoStopped&) {
    } catch (const std::exception& thrown) {
        if (has_signal(signals))
            return {};
        return fail(thrown.what());
    }
    return {};
}

} // namespace
} // namespace quorvine::standin

int main(int argc, char** argv) {
    using namespace quorvine;
    const Result<void> ran = standin::run(platform::start_process(argc, argv));
    if (ran)
        return 0;
    log_line("stage: {}", ran.error().message);
    std::puts(json::to_compact(json::Value(json::Object{{"error", ran.error().message}})).c_str());
    return 1;
}
