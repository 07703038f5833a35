#pragma once

#include "community/service.hpp"
#include "https/linux/server.hpp"
#include "scratch/linux/private_keyring.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "scratch/profile.hpp"

#include <functional>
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
    /// The newest match has a downloaded replay, which the installed replay reader can read.
    bool replay = false;
    /// The stand-in game runs, in the menu, on a display and a sound server of the stage's own.
    bool game = false;
    /// user-1 signs in through the login page before the stage is ready.
    bool signed_in = false;
    /// The newest matches of the history that were recorded, painted, before the application started.
    std::size_t recordings = 0;
    /// Whether the painted recordings have got as far as the caller waits for, given the dashboard's state
    /// (GET /api/desktop), its match list (GET /api/matches) and what the application has written to its
    /// standard error since it started, where the library tells of a pass that failed, such as one on a disk
    /// that refuses what their verification would save. Without it the stage waits until each is verified
    /// and clipped.
    std::function<bool(const json::Value& desktop, const json::Value& matches, std::string_view errors)>
        recordings_settled;
    /// The application opens its window, on a display of the stage's own in a window of the user's.
    bool window = false;
    /// Each step is told on standard output in a plain line.
    bool telling = false;
    /// The storage limit in the settings; none leaves the default.
    std::optional<std::uint32_t> storage_limit_gb;
    /// Each painted recording is this much larger, in a hole at its end that takes no room on the disk.
    std::uint64_t padding_mb = 0;
    /// Given to the application after the stage's own.
    std::vector<std::string> app_flags;
    /// Where the profile's folders go, such as a file system that the caller mounted; else the system's
    /// folder for temporary files.
    std::optional<Path> profile_parent;
    /// Called once the profile is set up (the painted recordings included), just before the application
    /// first starts.
    std::function<void(const Profile&)> before_app;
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
    /// Ends the application with SIGKILL, wherever it was, and starts it again.
    void kill_app();
    /// One more painted recording of a match that the service knows, left in the save folder while the
    /// application runs. Gives its id.
    std::string paint_recording();
    /// Passes on what the application has written; keeps its pipes from filling up.
    void pump();

    const std::string& dashboard() const { return dashboard_; }
    CommunityService& service() { return service_; }
    auth::ClientConfig service_config() const;
    /// The game leaves its menu for its one match, the painted one, which the service then knows. The
    /// match ends by itself once it has been played through, or earlier with `end_match`. The game
    /// closes, once the match is over, with `close_game`. All throw without a game, or out of turn.
    void begin_match();
    void end_match();
    void close_game();
    /// Ends the game, in whatever phase, and starts a new one in its menu, for another match under a
    /// new id.
    void new_game();
    const std::string& game_match_id() const { return game_match_id_; }
    /// Waits for the next address that the browser is to open, and forgets it.
    std::string take_opened_url();
    /// Waits for the application to open the login page, and picks `user` there. Gives what was opened.
    std::string visit_login(const std::string& user);

    const Profile& profile() const { return profile_; }
    /// Whether the application shows its window, in which case nothing knows the dashboard's address.
    bool has_window() const { return !windowless_; }
    /// A plain line on standard output, if the stage is to tell what happens.
    void tell(std::string_view line) const;

private:
    std::vector<std::string> app_flags() const;
    void start_app();
    /// Through the dashboard as the user would, and then the login page.
    void sign_in();
    /// Paints the newest matches of the history as recordings into the save folder.
    void leave_recordings();
    /// A painted match and its recording in the save folder, showing what the `place`-th newest painted
    /// recording shows.
    Match paint(const std::string& match_id, std::int64_t started_at, std::size_t place);
    /// Until the application has verified every painted recording and cut its clips.
    void wait_for_recordings();
    /// Copies what the application writes to its standard error to ours, keeping it while the wait for the
    /// painted recordings may read it.
    void take_errors(std::string_view bytes);

    void download_replay(const Match& match);
    void start_game();
    void check_game_phase(int phase) const;
    void advance_game(int phase, std::string_view file);

    const StageOptions options_;
    Profile profile_;
    ScratchFolder folder_;
    std::optional<VirtualDisplay> display_;
    std::optional<SoundServer> sound_;
    std::optional<RunningGame> game_;
    int game_phase_ = 0;
    std::string game_match_id_;
    int games_ = 0;
    PrivateKeyring keyring_;
    CommunityService service_;
    std::vector<Match> history_;
    /// The id of each painted recording, by the id of its match.
    std::map<std::string, std::string> recordings_;
    HttpsServer server_;
    bool windowless_ = true;
    std::optional<platform::Child> app_;
    std::string app_output_;
    /// What the application wrote to its standard error, while `recordings_settled` may still read it.
    std::string app_errors_;
    bool keeps_errors_ = false;
    std::string dashboard_;
};

} // namespace quorvine::standin
