// Stands in for the replay reader: KivraReplay REPLAY OUTPUT, with the players' puuids on standard
// input. Its "replay" is a finished timeline that still names the players by puuid, and like the real
// reader it names them in the output by their place in the list. The replay "endless" never ends.
#include "base/log.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "json/json.hpp"

#include <iostream>
#include <thread>

using namespace quorvine;

static Result<void> read_replay(const Path& replay, const Path& output) {
    std::string line;
    std::getline(std::cin, line);
    const std::vector<std::string> puuids = TRY(json::parse<std::vector<std::string>>(line));
    std::string timeline = TRY(platform::read_file(replay));
    while (timeline == "endless")
        std::this_thread::sleep_for(std::chrono::seconds(1));

    TRY(json::parse(timeline));
    for (std::size_t i = 0; i < puuids.size(); ++i)
        timeline = replace_all(timeline, json::to_compact(puuids[i]), fmt::format("\"p{}\"", i));
    return platform::write_file(output, timeline);
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    const Result<void> done = read_replay(to_path(arguments.at(0)), to_path(arguments.at(1)));
    if (!done)
        log_line("{}", done.error());
    return done ? 0 : 1;
}
