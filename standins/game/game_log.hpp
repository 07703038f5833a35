#pragma once

#include "platform/file.hpp"

namespace quorvine::standin {

struct LoggedMatch {
    std::string id = "5f0c2a1e-7b3d-4c58-9e61-0a4d8b27c3f9";
    std::string map = "Ascent";
    std::string mode = "BombGameMode";
};

/// Writes what the game writes to its log on the way through a match. Call the steps in this order.
class GameLog {
public:
    /// Replaces the file and ends in the main menu.
    static Result<GameLog> open(const Path& path);

    Result<void> enter_pregame(const LoggedMatch& match);
    /// A follower of the log sees the match start here.
    Result<void> load_match(const LoggedMatch& match);
    Result<void> enter_game();
    /// Back to the main menu, from a match or from the pregame.
    Result<void> leave_match();
    Result<void> close();

private:
    explicit GameLog(platform::File file) : file_(std::move(file)) {}

    Result<void> move_to(std::string_view state);
    Result<void> write_line(std::string_view message);

    platform::File file_;
    std::string state_ = "Initialization";
    int frame_ = 0;
};

} // namespace quorvine::standin
