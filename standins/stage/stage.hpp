#pragma once

#include "community/service.hpp"
#include "https/linux/server.hpp"
#include "scratch/linux/private_keyring.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "scratch/profile.hpp"

#include <map>

namespace quorvine::standin {

/// A player whom the Riot ID search finds and no user has registered: Kaede#JP2.
Player second_player();

/// How the stage is set up, from its flags.
struct StageOptions {
    std::size_t matches = 60;
    bool admin = false;
    /// user-1 has registered the sample player's Riot ID.
    bool riot_id = true;
    /// The stand-in game runs, in the menu, on a display and a sound server of the stage's own.
    bool game = false;
    /// user-1 signs in through the login page before the stage is ready.
    bool signed_in = false;
    /// The newest matches of the history that were recorded, painted, before the application started.
    std::size_t recordings = 0;
    /// Given to the application after the stage's own.
    std::vector<std::string> app_flags;
};

/// `quorvine-dev` without a window in a scratch profile, with a keyring, a browser that only notes what it
/// is to open, and the community service over TLS. Everything ends with the object.
class Stage {
public:
    explicit Stage(StageOptions options);
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    /// The first line of the stage's output: where the dashboard is, the profile's paths and the history.
    json::Value setting() const;

    /// Quits the application as the user would and starts it again.
    void restart_app();
    /// Passes on what the application has written; keeps its pipes from filling up.
    void pump();

    const std::string& dashboard() const { return dashboard_; }
    CommunityService& service() { return service_; }
    auth::ClientConfig service_config() const;
    /// The game leaves its menu for its one match, and later ends it. Both throw without a game, or out
    /// of turn.
    void begin_match() { advance_game(0, "menu-over"); }
    void end_match() { advance_game(1, "match-over"); }
    /// Waits for the next address that the browser is to open, and forgets it.
    std::string take_opened_url();
    /// Waits for the application to open the login page, and picks `user` there. Gives what was opened.
    std::string visit_login(const std::string& user);

private:
    std::vector<std::string> app_flags() const;
    void start_app();
    /// Through the dashboard as the user would, and then the login page.
    void sign_in();
    /// Paints the newest matches of the history as recordings into the save folder.
    void leave_recordings();
    /// Until the application has verified every painted recording and cut its clips.
    void wait_for_recordings();

    void start_game();
    void advance_game(int phase, std::string_view file);

    const StageOptions options_;
    Profile profile_;
    ScratchFolder folder_;
    std::optional<VirtualDisplay> display_;
    std::optional<SoundServer> sound_;
    std::optional<RunningGame> game_;
    int game_phase_ = 0;
    PrivateKeyring keyring_;
    CommunityService service_;
    std::vector<Match> history_;
    /// The id of each painted recording, by the id of its match.
    std::map<std::string, std::string> recordings_;
    HttpsServer server_;
    std::optional<platform::Child> app_;
    std::string app_output_;
    std::string dashboard_;
};

} // namespace quorvine::standin
