/*
 * Starts the game through bash, which can give it another process name, and returns from the
 * constructor only once the game has printed a line.
 */
#include "scratch/linux/running_game.hpp"

#include "game/ids.hpp"
#include "scratch/built_program.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin {
namespace {

platform::Command game_command(std::vector<std::string> arguments, const Environment& environment,
                               const std::string& process_name) {
    const std::string program = built_program(game::process_name);
    // Bash takes the first word after the script as $0, the name to show, and the rest as $@, the
    // program and its arguments.
    arguments.insert(arguments.begin(),
                     {"-c", R"(exec -a "$0" "$@")", process_name.empty() ? program : process_name, program});
    return {"bash", std::move(arguments), {}, environment};
}

} // namespace

RunningGame::RunningGame(std::vector<std::string> arguments, const Environment& environment,
                         const std::string& process_name)
    : program_(game_command(std::move(arguments), environment, process_name),
               BackgroundProgram::Output::Capture) {
    program_.first_line();
}

} // namespace quorvine::standin
