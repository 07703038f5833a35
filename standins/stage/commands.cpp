/*
 * Carries out text commands on a stage. carry_out() splits a line into a name and an argument,
 * looks the name up in a fixed table and runs its function, which answers with a JSON value or an
 * error. Exceptions from the stage become errors too, so a failed command does not end the caller.
 */
#include "stage/commands.hpp"

#include "base/text.hpp"
#include "json/json.hpp"

#include <algorithm>

namespace quorvine::standin {
namespace {

struct Command {
    std::string_view name;
    std::function<Result<json::Value>(Stage&, std::string_view argument)> run;
};

Result<json::Value> add_fault(Stage& stage, std::string_view argument) {
    // An argument that does not parse returns here, before the service is touched.
    stage.service().add_fault(TRY(json::parse<Fault>(argument)));
    return json::Object{};
}

Result<json::Value> clear_faults(Stage& stage, std::string_view) {
    stage.service().clear_faults();
    return json::Object{};
}

Result<json::Value> restart_app(Stage& stage, std::string_view) {
    stage.restart_app();
    // The dashboard is asked for after the restart, so the answer describes the application that
    // now runs.
    return json::Object{{"dashboard", stage.dashboard()}};
}

/// The login page, as the user who clicks on their name in the browser that the application opened.
Result<json::Value> visit_login(Stage& stage, std::string_view argument) {
    // Without an argument the user is "user-1".
    return json::Object{{"url", stage.visit_login(argument.empty() ? "user-1" : std::string(argument))}};
}

Result<json::Value> begin_match(Stage& stage, std::string_view) {
    stage.begin_match();
    return json::Object{};
}

Result<json::Value> end_match(Stage& stage, std::string_view) {
    stage.end_match();
    return json::Object{};
}

Result<json::Value> kill_app(Stage& stage, std::string_view) {
    stage.kill_app();
    return json::Object{{"dashboard", stage.dashboard()}};
}

Result<json::Value> paint_recording(Stage& stage, std::string_view) {
    return json::Object{{"recordingId", stage.paint_recording()}};
}

Result<json::Value> new_game(Stage& stage, std::string_view) {
    stage.new_game();
    // Read after the new game has begun, so that the id is the new one's.
    return json::Object{{"gameMatchId", stage.game_match_id()}};
}

Result<json::Value> close_game(Stage& stage, std::string_view) {
    stage.close_game();
    return json::Object{};
}

const std::vector<Command>& commands() {
    // Built at the first call and then shared. carry_out() compares an iterator with the end from
    // another call, which works only because both come from this same table.
    static const std::vector<Command> table{
        {"fault", add_fault},         {"clear-faults", clear_faults},
        {"restart-app", restart_app}, {"visit-login", visit_login},
        {"begin-match", begin_match}, {"end-match", end_match},
        {"close-game", close_game},   {"new-game", new_game},
        {"kill-app", kill_app},       {"paint-recording", paint_recording},
    };
    return table;
}

} // namespace

Result<json::Value> carry_out(Stage& stage, std::string_view line) {
    // Only the first space splits, so a fault's JSON may hold spaces. A line without one, such as
    // "end-match", is all name and has an empty argument.
    const auto [name, argument] = split_first(line, " ").value_or(TextPair{line, {}});
    const auto command = std::ranges::find(commands(), name, &Command::name);
    if (command == commands().end())
        return fail(fmt::format("no such command: {}", name));
    try {
        return command->run(stage, argument);
    } catch (const std::exception& thrown) {
        return fail(thrown.what());
    }
}

} // namespace quorvine::standin
