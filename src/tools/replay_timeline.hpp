#pragma once

#include "platform/file.hpp"
#include "tools/tool_fetcher.hpp"
#include "json/value.hpp"

#include <mutex>

namespace quorvine::tools {

/// The replay that the user has downloaded in the game, unless a link lies on the way to it.
std::optional<Path> downloaded_replay_path(const Path& local_data_folder, std::string_view match_id);

struct ReplayRequest {
    Path replay;
    std::string match_id;
    std::uint64_t scope_generation = 0;
    /// The entries of "players" in the match's tactical data.
    std::size_t player_count = 0;
    /// False once the game runs, a recording is made, or the account has changed.
    std::function<bool()> may_continue;
    /// The match's document from the community service, for the players' ids.
    std::function<std::optional<json::Value>()> fetch_match;
};

/// Turns replays into timelines with the outside replay reader, one at a time.
class ReplayReader {
public:
    /// An empty `base` (the application's local data folder) leaves a fetched reader no place.
    ReplayReader(Path base, ToolSource source,
                 std::chrono::milliseconds time_limit = std::chrono::seconds(180))
        : base_(std::move(base)), source_(std::move(source)), time_limit_(time_limit) {}

    /// The JSON text as the reader wrote it. The error is a notice for the user.
    Result<std::string> read_replay_timeline(const ReplayRequest& request);

private:
    /// What a timeline was made from.
    struct Origin {
        Path replay;
        std::uint64_t scope_generation;
        DateTime modified;
        std::uint64_t size;

        bool operator==(const Origin&) const = default;
    };

    static Result<Origin> origin_of(const ReplayRequest& request);
    Result<Path> find_program(const ReplayRequest& request) const;
    Result<std::string> run_program(const Path& program, const ReplayRequest& request,
                                    const json::Array& puuids) const;

    Path base_;
    ToolSource source_;
    std::chrono::milliseconds time_limit_;
    /// Only ever tried. It guards `last_reading_`.
    std::mutex busy_;
    std::optional<std::pair<Origin, std::string>> last_reading_;
};

} // namespace quorvine::tools
