#include "stage/stage.hpp"

#include "base/text.hpp"
#include "community/samples.hpp"
#include "core/recording_settings.hpp"
#include "game/ids.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/run.hpp"
#include "scratch/built_program.hpp"
#include "scratch/linux/open_files.hpp"
#include "json/json.hpp"

#include <cstdio>
#include <filesystem>

namespace quorvine::standin {
namespace {

Path app_program() {
    return or_throw(platform::executable_path()).parent_path() / "quorvine-dev";
}

void copy_errors(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

} // namespace

Player second_player() {
    return sample_player("Kaede", "JP2");
}

Stage::Stage(StageOptions options)
    : options_(std::move(options)),
      history_(sample_history(sample_player(), options_.matches, platform::utc_now().unix_seconds)),
      server_(or_throw(HttpsServer::start(service_.handler(), {.ca_file = folder_ / "ca.pem"}))) {
    User user{.is_admin = options_.admin};
    if (options_.riot_id)
        user.riot_ids.push_back(sample_player());
    service_.add_user(user);
    service_.add_player(second_player());
    for (const Match& match : history_)
        service_.add_match(match);

    for (const auto& [name, value] : keyring_.environment())
        profile_.environment[name] = value;
    const Path browser = folder_.write(
        "bin/xdg-open", "#!/bin/sh\nprintf %s \"$1\" >\"$0.new\" && mv \"$0.new\" \"$0.url\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    profile_.environment["PATH"] = fmt::format("{}:{}", to_utf8(browser.parent_path()), std::getenv("PATH"));
    if (options_.game) {
        display_.emplace();
        sound_.emplace();
        profile_.environment.merge(display_->environment());
        profile_.environment.merge(sound_->environment());
        // A small picture keeps the encoder's share of the machine small beside the browsers.
        const core::RecordingSettings settings{.modes = core::default_recording_settings().modes,
                                               .quality = {core::RecordingResolution::P540, 15, 1000}};
        profile_.write_config({{"recording", json::to_value(settings)}});
    }
    start_app();
    if (options_.game)
        start_game();
}

void Stage::start_game() {
    game_.emplace(std::vector<std::string>{"--menu", to_utf8(folder_ / "game/menu-over"), "--match",
                                           to_utf8(folder_ / "game/match-over"), "--window", "320x180",
                                           "--colour", "336699"},
                  profile_.environment, profile_.game_process);
    // A match that began before the application followed the log would be seen only in part.
    if (!eventually([&] { return has_file_open(*app_, profile_.game_log()); }))
        throw std::runtime_error("quorvine-dev does not follow the game's log");
}

void Stage::advance_game(int phase, std::string_view file) {
    if (!game_)
        throw std::runtime_error("the stage has no game: start it with --game");
    if (game_phase_ != phase)
        throw std::runtime_error(phase == 0 ? "the game has begun its match" : "no match has begun");
    folder_.write(fmt::format("game/{}", file), "");
    ++game_phase_;
}

Stage::~Stage() {
    if (app_)
        app_->kill();
}

std::vector<std::string> Stage::app_flags() const {
    // Nothing may reach a host outside the machine: updates and tools are looked for at the stand-in
    // service, which has none, and the first look waits for longer than any journey.
    std::vector<std::string> flags{"--no-window",
                                   "--community-url",
                                   server_.url(),
                                   "--ca-file",
                                   to_utf8(folder_ / "ca.pem"),
                                   "--update-endpoint",
                                   server_.url() + "/update/latest.json",
                                   "--tool-host",
                                   server_.url() + "/tools",
                                   "--first-update-check-ms",
                                   "4000000000"};
    flags.insert(flags.end(), options_.app_flags.begin(), options_.app_flags.end());
    return flags;
}

void Stage::start_app() {
    app_output_.clear();
    app_ = or_throw(platform::Child::start(profile_.app_command(app_program(), app_flags()),
                                           platform::Child::Output::Capture));
    std::optional<int> ended;
    const bool printed = eventually([&] {
        ended = app_->wait_for(
            std::chrono::milliseconds(10), [&](platform::Stream stream, std::string_view bytes) {
                stream == platform::Stream::Output ? void(app_output_ += bytes) : copy_errors(bytes);
            });
        return ended || contains(app_output_, "\n");
    });
    if (!printed || ended)
        throw std::runtime_error("quorvine-dev printed no address");
    dashboard_ = split_lines(app_output_).at(0);
}

void Stage::pump() {
    if (app_ && app_->wait_for({}, [](platform::Stream, std::string_view bytes) { copy_errors(bytes); }))
        throw std::runtime_error("quorvine-dev has ended");
}

void Stage::restart_app() {
    const platform::RunOutcome quit = or_throw(platform::run_command(
        profile_.app_command(app_program(), {"--quit"}), {.time_limit = std::chrono::minutes(2)}));
    if (!quit.succeeded())
        throw std::runtime_error("quorvine-dev --quit failed: " + quit.errors);
    if (!eventually([&] {
            return app_
                ->wait_for(std::chrono::milliseconds(10),
                           [](platform::Stream, std::string_view bytes) { copy_errors(bytes); })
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
    or_throw(platform::remove_file(note));
    return url;
}

json::Value Stage::setting() const {
    json::Array history;
    for (auto match = history_.rbegin(); match != history_.rend(); ++match)
        history.push_back(
            json::Object{{"matchId", match->id},
                         {"drawn", match->rounds_won_by(Team::Red) == match->rounds_won_by(Team::Blue)},
                         {"replay", false}});
    return json::Object{{"dashboard", dashboard_},
                        {"saveDir", to_utf8(profile_.save_dir())},
                        {"configFile", to_utf8(profile_.config_file())},
                        {"library", to_utf8(profile_.data_folder() / "library")},
                        {"history", std::move(history)}};
}

} // namespace quorvine::standin
