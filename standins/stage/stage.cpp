/*
 * Builds a whole setting around one run of the application: a community service with made-up
 * matches, a scratch profile, and on request painted recordings, an X server, a sound server and a
 * game. The constructor does this in a fixed order, with service data and files first, then the
 * application, the sign-in, the recordings and last the game. Afterwards the commands act on the
 * running parts: the game is steered by files that appear in the stage's folder, the application
 * by its command line and its dashboard. Long waits call `pump`, which passes on the application's
 * output and throws if it has ended.
 */
#include "stage/stage.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "community/browser.hpp"
#include "community/documents.hpp"
#include "community/samples.hpp"
#include "core/recording_settings.hpp"
#include "game/ids.hpp"
#include "painted_match/linux/painted_recording.hpp"
#include "painted_match/painted_match.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/run.hpp"
#include "scratch/built_program.hpp"
#include "scratch/linux/open_files.hpp"
#include "tools/tool_fetcher.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>

namespace quorvine::standin {
namespace {

// The application is expected in the same folder as the stage's own executable.
Path app_program() {
    return or_throw(platform::executable_path()).parent_path() / "quorvine-dev";
}

// Standard output carries the stage's answers, so the application's messages go to standard error.
void copy_errors(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

struct DashboardReply {
    int status = 0;
    std::string body;
};

/// One request to the dashboard at `url` (its address with the token), as its own page makes it.
DashboardReply ask_dashboard(std::string_view url, std::string_view method, std::string_view target,
                             std::string_view body = {}) {
    const auto [port, token] =
        split_first(strip_prefix(url, "http://127.0.0.1:").value_or(""), "/?t=").value_or(TextPair{});
    const std::string request =
        fmt::format("{0} {1} HTTP/1.1\r\nHost: 127.0.0.1:{2}\r\nOrigin: http://127.0.0.1:{2}\r\n"
                    "Cookie: quorvine_token={3}\r\nContent-Type: application/json\r\nContent-Length: {4}\r\n"
                    "Connection: close\r\n\r\n{5}",
                    method, target, port, token, body.size(), body);
    const std::string answer =
        or_throw(send_to_loopback(parse_integer<std::uint16_t>(port).value_or(0), request, true));
    const auto [head, content] = split_first(answer, "\r\n\r\n").value_or(TextPair{answer, {}});
    const std::string_view status_line = split_first(head, "\r\n").value_or(TextPair{head, {}}).first;
    // "HTTP/1.1 200 OK" leaves "200 OK", whose first three characters are the status. One that
    // cannot be read becomes 0, which the callers' comparison with 200 refuses.
    const auto [version, status] = split_first(status_line, " ").value_or(TextPair{});
    // `content` is a view into `answer`, so it is copied before `answer` goes out of scope.
    return {parse_integer<int>(status.substr(0, 3)).value_or(0), std::string(content)};
}

// Any status but 200 throws, also inside a condition that is being waited for: such an answer ends
// the wait instead of being tried again.
json::Value get_from_dashboard(std::string_view url, std::string_view target) {
    const DashboardReply reply = ask_dashboard(url, "GET", target);
    if (reply.status != 200)
        throw std::runtime_error(fmt::format("{} answered {} {}", target, reply.status, reply.body));
    return or_throw(json::parse(reply.body));
}

/// What the painted recordings show, from the newest match on; beyond the last, the list begins again.
struct PaintedGame {
    painter::Script (*script)();
    std::string_view map;
    std::string_view agent;
    // The two defaults serve the rows of the table that name just a script, a map and an agent.
    std::string_view mode = "Competitive";
    std::string_view mode_id = "competitive";
};

// Indexed by place modulo the table's size: places 0, 1 and 2 take the rows in order, and place 3
// is the short match again. `paint_recording` relies on the first row for both its length and its
// picture.
const PaintedGame painted_games[] = {
    {painter::short_match, "Ascent", "Jett"},
    {painter::lost_match, "Bind", "Reyna", "Unrated", "unrated"},
    {painter::full_match, "Split", "Omen"},
};

/// Verified against `match_id`, with a thumbnail and every clip cut.
bool is_shown_with_clips(const json::Value& entry, std::string_view match_id) {
    const json::Array* clips = entry["clips"].as_array();
    // The check for an empty list is needed because `all_of` is true of one, and an entry without
    // clips would pass as finished.
    return entry["match_id"].as_text() == match_id && entry["has_thumb"].as_bool() == true && clips &&
           !clips->empty() && std::ranges::all_of(*clips, [](const json::Value& clip) {
               return clip["available"].as_bool() == true;
           });
}

} // namespace

Player second_player() {
    return sample_player("Kaede", "JP2");
}

// Returns once everything that the options ask for is ready, and throws if a part fails. The steps
// depend on each other, so a new one has to go where the parts it needs exist already.
Stage::Stage(StageOptions options)
    : options_(std::move(options)),
      profile_(options_.profile_parent.value_or(platform::temporary_folder())),
      history_(sample_history(sample_player(), options_.matches, platform::utc_now().unix_seconds)),
      server_(or_throw(HttpsServer::start(service_.handler(), {.ca_file = folder_ / "ca.pem"}))),
      keeps_errors_(static_cast<bool>(options_.recordings_settled)) {
    // The profile's instance name is part of the text, which ties the id to this stage.
    if (options_.game)
        game_match_id_ = uuid_from("the stage's match " + profile_.instance);
    User user{.is_admin = options_.admin};
    if (options_.riot_id)
        user.riot_ids.push_back(sample_player());
    service_.add_user(user);
    service_.add_player(second_player());
    // Replaces matches of the history by painted ones, so it has to run before the loop below
    // hands them to the service; otherwise the service would tell of other matches than the videos
    // show.
    leave_recordings();
    for (const Match& match : history_)
        service_.add_match(match);
    // The history runs from the oldest match to the newest, so the last one is the newest.
    if (options_.replay && !history_.empty())
        download_replay(history_.back());
    tell(fmt::format("The stand-in community service runs at {}, with {} matches of Hayate#JP1.",
                     server_.url(), history_.size()));

    for (const auto& [name, value] : keyring_.environment())
        profile_.environment[name] = value;
    // Stands in for the browser: it writes the address it is given to a file beside itself.
    // Writing under another name and then renaming means that `take_opened_url` cannot find a
    // half-written address.
    const Path browser = folder_.write(
        "bin/xdg-open", "#!/bin/sh\nprintf %s \"$1\" >\"$0.new\" && mv \"$0.new\" \"$0.url\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // The script's folder comes first, so that it is found before an xdg-open of the machine.
    profile_.environment["PATH"] = fmt::format("{}:{}", to_utf8(browser.parent_path()), std::getenv("PATH"));
    if (options_.game || options_.window) {
        display_.emplace(1600, 900,
                         options_.window ? VirtualDisplay::Kind::Shown : VirtualDisplay::Kind::Hidden);
        sound_.emplace();
        profile_.environment.merge(display_->environment());
        profile_.environment.merge(sound_->environment());
        // A small picture keeps the encoder's share of the machine small beside the browsers.
        const core::RecordingSettings settings{.modes = core::default_recording_settings().modes,
                                               .quality = {core::RecordingResolution::P540, 15, 1000}};
        json::Object config{{"recording", json::to_value(settings)}};
        if (options_.storage_limit_gb)
            config.emplace("storage_limit_gb", *options_.storage_limit_gb);
        // Has to be written before the application starts, which is when it is to find these
        // settings.
        profile_.write_config(std::move(config));
        tell(fmt::format("The X server {} and a sound server with a silent output are the stage's own.",
                         display_->name()));
    }
    tell(fmt::format("Kivra (quorvine-dev) starts in the scratch profile {}.",
                     to_utf8(profile_.folder.path())));
    // The profile is complete here and the application not yet running, so the caller can still
    // change what it will start with.
    if (options_.before_app)
        options_.before_app(profile_);
    start_app();
    if (options_.signed_in)
        sign_in();
    wait_for_recordings();
    // Only the address that the application prints lets the stage in, and with its window it prints none.
    if (options_.window) {
        // `app_flags` reads this at each start, so it has to change before the restart. The second
        // start then leaves `dashboard_` empty.
        windowless_ = false;
        restart_app();
        tell("Kivra shows its window.");
    }
    // The library waits while the game runs, so the game comes after the recordings are done.
    if (options_.game)
        start_game();
}

// Silent unless the stage is telling, because standard output otherwise holds JSON alone. The
// flush brings each line out at once, also into a pipe.
void Stage::tell(std::string_view line) const {
    if (!options_.telling)
        return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Stage::leave_recordings() {
    if (options_.recordings > history_.size())
        throw std::runtime_error("there are fewer matches than recordings");
    if (options_.recordings > 0 && !options_.signed_in)
        throw std::runtime_error("only a signed-in user's recordings are verified: add --signed-in");
    for (std::size_t place = 0; place < options_.recordings; ++place) {
        // Counts back from the newest match: in a history of 60, the places 0, 1 and 2 are the
        // indexes 59, 58 and 57. The painted match keeps the id and the start of the one it
        // replaces.
        Match& match = history_[history_.size() - 1 - place];
        match = paint(match.id, match.started_at, place);
    }
}

// Writes the recording into the save folder and returns the match it shows; handing that match to
// the service is left to the caller.
Match Stage::paint(const std::string& match_id, std::int64_t started_at, std::size_t place) {
    const PaintedGame& game = painted_games[place % std::size(painted_games)];
    const painter::Script script = game.script();
    Player self = sample_player();
    self.agent = game.agent;
    Match match = painted_match(script, self, match_id, started_at);
    // The map and the mode come from the table, set before the recording is written so that it and
    // the service get the same match.
    match.map = game.map;
    match.mode = game.mode;
    match.mode_id = game.mode_id;
    // A small picture at the analysis's pace keeps the painting quick.
    const painter::VideoFormat format{.width = 640, .height = 360, .fps = 4};
    // Files the recording's id under the match's id. The shift turns MiB into bytes, 3 into
    // 3,145,728, and the limit of 2^30 in `parse_options` keeps the result at 2^50 or less.
    recordings_[match.id] = or_throw(
        write_painted_recording(profile_.save_dir(), script, match, format, options_.padding_mb << 20));
    return match;
}

std::string Stage::paint_recording() {
    // The number of recordings grows with each call, so every call makes its id from a different
    // text.
    const std::string id = uuid_from(fmt::format("{} painted {}", profile_.instance, recordings_.size()));
    // Over a minute ago, as a match is that the service already knows.
    const auto length = static_cast<std::int64_t>(painted_games[0].script().duration);
    // The match ends 60 seconds before now: a script of 90 seconds would start 150 seconds ago. It
    // goes to the end of the history, as its newest match.
    history_.push_back(paint(id, platform::utc_now().unix_seconds - length - 60, 0));
    service_.add_match(history_.back());
    return recordings_.at(id);
}

void Stage::sign_in() {
    // The account may not offer a login right after the start, so the sign-in waits until the
    // dashboard says that it can.
    const auto is_restored = [&] {
        pump();
        return get_from_dashboard(dashboard_, "/api/desktop")["account"]["can_login"].as_bool() == true;
    };
    if (!eventually(is_restored))
        throw std::runtime_error("the application never offered a sign-in");
    // The request runs on a thread of its own while this one plays the browser's part in
    // `visit_login`. It has its own copy of the address. Should `visit_login` throw, the future's
    // destructor still waits for the request to end.
    std::future<DashboardReply> answer = std::async(std::launch::async, [url = dashboard_] {
        return ask_dashboard(url, "POST", "/api/desktop", R"({"action":"login","switch":false})");
    });
    tell("Kivra opens the login page in the browser; はやて (user-1) picks her account there.");
    visit_login("user-1");
    if (const DashboardReply reply = answer.get(); reply.status != 200)
        throw std::runtime_error("the sign-in failed: " + reply.body);
    tell("Kivra is signed in as はやて, with the Riot ID Hayate#JP1.");
}

void Stage::wait_for_recordings() {
    if (recordings_.empty())
        return;
    tell(fmt::format("Kivra imports, verifies and clips {} painted recordings.", recordings_.size()));
    const auto are_shown = [&] {
        pump();
        const json::Value listing = get_from_dashboard(dashboard_, "/api/matches");
        // A condition from the caller takes the place of the stage's own, and also gets the errors
        // gathered so far.
        if (options_.recordings_settled)
            return options_.recordings_settled(get_from_dashboard(dashboard_, "/api/desktop"), listing,
                                               app_errors_);
        const json::Array* entries = listing.as_array();
        // Each recording needs an entry of its own: `second` is the recording's id, `first` the
        // match that it must have been matched with.
        return entries && std::ranges::all_of(recordings_, [&](const auto& recording) {
                   return std::ranges::any_of(*entries, [&](const json::Value& entry) {
                       return entry["id"].as_text() == recording.second &&
                              is_shown_with_clips(entry, recording.first);
                   });
               });
    };
    if (!eventually(are_shown, std::chrono::seconds(600)))
        throw std::runtime_error(options_.recordings_settled
                                     ? "the painted recordings never got as far as the caller waits for"
                                     : "the painted recordings were not verified and clipped");
    // The errors were gathered for the caller's condition, so they are dropped once it holds.
    keeps_errors_ = false;
    app_errors_.clear();
}

// Everything is passed on at once; a copy is kept just while `keeps_errors_` is set.
void Stage::take_errors(std::string_view bytes) {
    copy_errors(bytes);
    if (keeps_errors_)
        app_errors_ += bytes;
}

/// The game keeps the replay under the match's id; the reader replays it as the community service tells it.
void Stage::download_replay(const Match& match) {
    const Path reader = tools::replay_tool(profile_.data_folder(), {}).executable;
    or_throw(platform::create_folders(reader.parent_path()));
    std::filesystem::copy_file(built_program("KivraReplay"), reader);
    // The folder lies beside the data folder's own parent's contents: a data folder /a/b gives
    // /a/VALORANT/Saved/Demos.
    const Path demos = profile_.data_folder().parent_path() / "VALORANT/Saved/Demos";
    or_throw(platform::create_folders(demos));
    or_throw(platform::write_file(demos / with_suffix(match.id, ".vrf"),
                                  json::to_compact(replay_timeline(match))));
}

void Stage::start_game() {
    const painter::Script script = painter::short_match();
    // The paths are the game's signals: `advance_game` and `close_game` create these files to move
    // it on. None of them may exist yet, or the game would not wait for its command.
    game_.emplace(
        std::vector<std::string>{"--match-id", game_match_id_, "--pregame", "0", "--loading", "0", "--menu",
                                 to_utf8(folder_ / "game/menu-over"), "--match",
                                 fmt::format("{},{}", script.duration, to_utf8(folder_ / "game/match-over")),
                                 "--linger", to_utf8(folder_ / "game/close"), "--window", "640x360", "--fps",
                                 "15"},
        profile_.environment, profile_.game_process);
    // A match that began before the application followed the log would be seen only in part.
    if (!eventually([&] { return has_file_open(*app_, profile_.game_log()); }))
        throw std::runtime_error("quorvine-dev does not follow the game's log");
    tell(fmt::format("The stand-in game waits in its menu, in a window on {}.", display_->name()));
}

// The phases count from 0 to 3 in the order of the texts. They follow the commands, not the game:
// a match that has played itself out still counts as under way until `end_match` or `close_game`.
// The error names the phase that the stage is in, not the one wanted.
void Stage::check_game_phase(int phase) const {
    static constexpr std::string_view phases[] = {"the game waits in its menu", "the match is under way",
                                                  "the match is over", "the game has closed"};
    if (!options_.game)
        throw std::runtime_error("the stage has no game: start it with --game");
    if (game_phase_ != phase)
        throw std::runtime_error(std::string(phases[game_phase_]));
}

void Stage::advance_game(int phase, std::string_view file) {
    check_game_phase(phase);
    // The file is empty, as its presence is the whole signal. The phase moves on after it, so a
    // failed write leaves the phase as it was.
    folder_.write(fmt::format("game/{}", file), "");
    ++game_phase_;
}

void Stage::begin_match() {
    advance_game(0, "menu-over");
    // The game goes straight into its match. That the service knows the match from its start makes no
    // difference to the application, which asks only once the recording is over.
    service_.add_match(painted_match(painter::short_match(), sample_player(), game_match_id_,
                                     platform::utc_now().unix_seconds));
}

void Stage::end_match() {
    advance_game(1, "match-over");
}

void Stage::close_game() {
    // A match that is left to end by itself has had no `end_match`, so the phase is still 1 and is
    // moved to 2 here. Before any match it is 0, and the check below refuses.
    if (game_phase_ == 1)
        ++game_phase_;
    check_game_phase(2);
    // After its match has ended, however long that takes.
    folder_.write("game/close", "");
    if (!eventually([&] {
            pump();
            return game_->child().wait_for(std::chrono::milliseconds(10)).has_value();
        }))
        throw std::runtime_error("the game did not close");
    // Done after the process has ended; phase 3 then refuses everything but `new_game`.
    game_.reset();
    ++game_phase_;
}

void Stage::new_game() {
    // Compares the phase with itself, so what can fail here is just the check that the stage has a
    // game at all.
    check_game_phase(game_phase_);
    // The old game goes before its files do, and the files before the new game starts, which would
    // otherwise leave its menu at once.
    game_.reset();
    // Which of the files exist depends on the phase that the old game had reached.
    for (const std::string_view file : {"game/menu-over", "game/match-over", "game/close"})
        if (platform::path_exists(folder_ / file))
            or_throw(platform::remove_file(folder_ / file));
    game_phase_ = 0;
    // The growing number gives each new game another id, so its match is not taken for an earlier
    // one.
    game_match_id_ = uuid_from(fmt::format("the stage's match {} {}", profile_.instance, ++games_));
    start_game();
}

Stage::~Stage() {
    // Runs before the members are destroyed, so the application is killed while its service and
    // profile still exist.
    if (app_)
        app_->kill();
}

// The wait before the first update check, 4,000,000,000 ms, is about 46 days. The caller's own
// flags come after the stage's.
std::vector<std::string> Stage::app_flags() const {
    // Nothing may reach a host outside the machine: updates and tools are looked for at the stand-in
    // service, which has none, and the first look waits for longer than any journey.
    std::vector<std::string> flags{"--community-url",
                                   server_.url(),
                                   "--ca-file",
                                   to_utf8(folder_ / "ca.pem"),
                                   "--update-endpoint",
                                   server_.url() + "/update/latest.json",
                                   "--tool-host",
                                   server_.url() + "/tools",
                                   "--first-update-check-ms",
                                   "4000000000"};
    if (windowless_)
        flags.push_back("--no-window");
    flags.insert(flags.end(), options_.app_flags.begin(), options_.app_flags.end());
    return flags;
}

void Stage::start_app() {
    // Output of an earlier run has to go first, or its address would be taken for the new one,
    // whose token differs.
    app_output_.clear();
    dashboard_.clear();
    app_ = or_throw(platform::Child::start(profile_.app_command(app_program(), app_flags()),
                                           platform::Child::Output::Capture));
    // With its window the application prints no address, so there is nothing to wait for and
    // `dashboard_` stays empty.
    if (!windowless_)
        return;
    std::optional<int> ended;
    const bool printed = eventually([&] {
        ended = app_->wait_for(
            std::chrono::milliseconds(10), [&](platform::Stream stream, std::string_view bytes) {
                // Standard output is gathered for the address; errors go the usual way.
                stream == platform::Stream::Output ? void(app_output_ += bytes) : take_errors(bytes);
            });
        // Output can arrive in pieces, so the newline is what shows that the address is whole. An
        // end of the process stops the wait as well.
        return ended || contains(app_output_, "\n");
    });
    // An application that printed its address and then ended is a failure too.
    if (!printed || ended)
        throw std::runtime_error("quorvine-dev printed no address");
    dashboard_ = split_lines(app_output_).at(0);
}

// Takes what has been written so far without waiting. Both streams are treated as errors, since
// `start_app` has already read the address. An end of the application throws here, so `kill_app`
// and `restart_app`, which expect one, do not use it.
void Stage::pump() {
    if (app_ && app_->wait_for({}, [this](platform::Stream, std::string_view bytes) { take_errors(bytes); }))
        throw std::runtime_error("quorvine-dev has ended");
}

void Stage::kill_app() {
    app_->kill();
    start_app();
}

void Stage::restart_app() {
    // A second run of the program in the same profile, which asks the running one to quit.
    const platform::RunOutcome quit = or_throw(platform::run_command(
        profile_.app_command(app_program(), {"--quit"}), {.time_limit = std::chrono::minutes(2)}));
    if (!quit.succeeded())
        throw std::runtime_error("quorvine-dev --quit failed: " + quit.errors);
    // The command's success does not show that the old process is gone, so its end is awaited
    // before the next start in the same profile.
    if (!eventually([&] {
            return app_
                ->wait_for(std::chrono::milliseconds(10),
                           [this](platform::Stream, std::string_view bytes) { take_errors(bytes); })
                .has_value();
        }))
        throw std::runtime_error("quorvine-dev did not end");
    start_app();
}

auth::ClientConfig Stage::service_config() const {
    return {.base_url = server_.url(), .ca_file = folder_ / "ca.pem"};
}

std::string Stage::take_opened_url() {
    const Path note = folder_ / "bin/xdg-open.url";
    if (!eventually([&] {
            pump();
            return platform::path_exists(note);
        }))
        throw std::runtime_error("no browser was opened");
    std::string url = or_throw(platform::read_file(note));
    // Removing the note makes the next call wait for the next opening instead of returning this
    // address again.
    or_throw(platform::remove_file(note));
    return url;
}

std::string Stage::visit_login(const std::string& user) {
    const std::string url = take_opened_url();
    // The user is added as a further parameter, so the address must already have a query. The
    // caller gets it back without that addition.
    or_throw(visit_login_page(service_config(), url + "&user=" + user));
    return url;
}

json::Value Stage::setting() const {
    json::Array history;
    // Walks backwards, because the history is kept oldest first and told newest first.
    for (auto match = history_.rbegin(); match != history_.rend(); ++match) {
        // Equal rounds make a draw: 12-12 gives true, 13-4 false. The replay belongs to the newest
        // match alone.
        json::Object entry{{"matchId", match->id},
                           {"drawn", match->rounds_won_by(Team::Red) == match->rounds_won_by(Team::Blue)},
                           {"replay", options_.replay && match == history_.rbegin()}};
        if (const auto recording = recordings_.find(match->id); recording != recordings_.end())
            entry["recordingId"] = recording->second;
        history.push_back(std::move(entry));
    }
    json::Object setting{{"dashboard", dashboard_},
                         {"saveDir", to_utf8(profile_.save_dir())},
                         {"configFile", to_utf8(profile_.config_file())},
                         {"library", to_utf8(profile_.data_folder() / "library")},
                         {"history", std::move(history)}};
    if (options_.game)
        setting["gameMatchId"] = game_match_id_;
    return setting;
}

} // namespace quorvine::standin
