/*
 * Finds a downloaded replay and has an outside program turn it into a JSON timeline. A request is
 * first compared with the last reading, which is the only one kept. Otherwise the program is
 * located or fetched, the players' ids are requested, and the program runs in a temporary folder.
 * The replay's origin is taken before and after, so a timeline is stored only for a file that
 * stayed the same. Internal failures become one of a few notices for the user.
 */
#include "tools/replay_timeline.hpp"

#include "base/encoding.hpp"
#include "base/scope_exit.hpp"
#include "base/utf8.hpp"
#include "game/ids.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/random.hpp"
#include "platform/run.hpp"
#include "json/json.hpp"

namespace quorvine::tools {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t most_players = 20;
// 33'554'432 bytes; a file of exactly this size is still accepted.
constexpr std::uint64_t largest_timeline = 32 << 20;

constexpr const char* busy_notice = "別のリプレイを読み込み中です。少し待ってから開き直してください。";
constexpr const char* unreadable_notice =
    "ダウンロード済みリプレイを読み取れませんでした。試合履歴の配置を表示します。";
constexpr const char* postponed_notice =
    "ダウンロード済みリプレイの解析は、ゲームと録画の終了後に開き直すと始まります。";

/// The user learns only that the replay could not be read, not why.
template <class T>
Result<T> or_unreadable(Result<T> result) {
    if (!result)
        return fail(unreadable_notice);
    return result;
}

// Players without an id are skipped, which shortens the list. The caller's comparison with the
// expected count then rejects it, so later players do not slip into a wrong place.
json::Array collect_player_puuids(const json::Value& match) {
    const std::span<const json::Value> players = match["players"]["all_players"].items();
    json::Array puuids;
    for (const json::Value& player : players.first(std::min(players.size(), most_players)))
        if (!player["puuid"].as_text().value_or("").empty())
            puuids.push_back(player["puuid"]);
    return puuids;
}

/// The reader names players by their place in this list, so it must be the tactical data's list.
Result<json::Array> fetch_puuids(const ReplayRequest& request) {
    const json::Value match = request.fetch_match().value_or(json::Value());
    json::Array puuids = collect_player_puuids(match);
    if (match["metadata"]["matchid"].as_text() != request.match_id || puuids.empty() ||
        puuids.size() != request.player_count)
        return fail(unreadable_notice);
    return puuids;
}

Result<Path> create_temporary_folder() {
    const Path folder = platform::temporary_folder() / (".tmp" + to_hex(TRY(platform::random_bytes(3))));
    TRY(platform::create_folder(folder));
    return folder;
}

// The size is checked before the file is loaded, to bound the memory used. The short error texts
// here do not reach the user, as the caller replaces them.
Result<std::string> read_timeline_file(const Path& path) {
    if (TRY(platform::file_info(path)).size > largest_timeline)
        return fail("too large");
    std::string text = TRY(platform::read_file(path));
    if (!is_valid_utf8(text))
        return fail("not UTF-8");
    return text;
}

} // namespace

std::optional<Path> downloaded_replay_path(const Path& local_data_folder, std::string_view match_id) {
    // A canonical UUID holds no separators or dots, so the id cannot lead out of the Demos folder.
    if (!game::is_canonical_uuid(match_id) || local_data_folder.empty())
        return std::nullopt;
    Path path = local_data_folder;
    // Goes through the path one component at a time, since a look at the final file alone would
    // not reveal a linked folder above it. The base folder itself is not examined.
    for (const Path& name : Path("VALORANT") / "Saved" / "Demos" / with_suffix(match_id, ".vrf")) {
        path /= name;
        const Result<platform::FileInfo> info = platform::link_info(path);
        if (!info || info->kind == platform::FileKind::Link)
            return std::nullopt;
    }
    return platform::is_file(path) ? std::optional(path) : std::nullopt;
}

Result<std::string> ReplayReader::read_replay_timeline(const ReplayRequest& request) {
    // Held until the return, so a second request gets the busy notice instead of queuing behind a
    // run that can take minutes.
    const std::unique_lock lock(busy_, std::try_to_lock);
    if (!lock)
        return fail(busy_notice);
    const Origin origin = TRY(origin_of(request));
    // Comes before the question whether work may continue: a known timeline costs no work and can
    // be shown even during a game.
    if (last_reading_ && last_reading_->first == origin)
        return last_reading_->second;

    if (!request.may_continue())
        return fail(postponed_notice);
    const Path program = TRY(find_program(request));
    const json::Array puuids = TRY(fetch_puuids(request));
    // Asked again because the fetches above can take long, and a game may have started meanwhile.
    if (!request.may_continue())
        return fail(postponed_notice);

    std::string timeline = TRY(run_program(program, request, puuids));
    if (TRY(origin_of(request)) != origin) // the game rewrote the file meanwhile
        return fail(unreadable_notice);
    last_reading_.emplace(origin, timeline);
    return timeline;
}

// Includes the scope generation, so a reading made under another generation is not reused even if
// the file is the same.
Result<ReplayReader::Origin> ReplayReader::origin_of(const ReplayRequest& request) {
    const platform::FileInfo info = TRY(or_unreadable(platform::file_info(request.replay)));
    return Origin{request.replay, request.scope_generation, info.modified, info.size};
}

// Prefers a reader shipped next to the application, which needs neither a base folder nor a
// download. Otherwise the fetched tool is used, and a download is stopped as soon as the request
// may not continue.
Result<Path> ReplayReader::find_program(const ReplayRequest& request) const {
    const Tool tool = replay_tool(base_, source_);
    const Path own_folder = TRY(or_unreadable(platform::executable_path())).parent_path();
    if (const Path beside = own_folder / "mossgate" / tool.executable.filename(); platform::is_file(beside))
        return beside;
    if (base_.empty())
        return fail("リプレイ読込ツールが入っていません。試合履歴の配置を表示します。");

    const Result<bool> present = ensure_tool(tool, [&] { return !request.may_continue(); });
    if (!present)
        return fail("リプレイ読込ツールを用意できませんでした。試合履歴の配置を表示します。");
    // A false value means that the fetch was stopped, not that it failed, so the user is told to
    // come back later.
    if (!*present)
        return fail(postponed_notice);
    return tool.executable;
}

Result<std::string> ReplayReader::run_program(const Path& program, const ReplayRequest& request,
                                              const json::Array& puuids) const {
    const Path folder = TRY(or_unreadable(create_temporary_folder()));
    // Set up before the program runs, so the folder goes on each way out, after the timeline has
    // been read into memory.
    const ScopeExit clean_up([&] { platform::remove_tree(folder).ignore(); });
    const Path output = folder / "timeline.json";

    // The program gets the replay and the output path as arguments, and the ids as one line of
    // JSON on its standard input.
    const platform::Command command{
        .program = program,
        .arguments = {to_utf8(request.replay), to_utf8(output)},
        .input = json::to_compact(puuids) + '\n',
    };
    const platform::RunOptions options{
        .cancel = [&] { return !request.may_continue(); },
        .poll_interval = 350ms,
        .time_limit = time_limit_,
        .kept_bytes = 0,
    };
    const platform::RunOutcome outcome = TRY(or_unreadable(platform::run_command(command, options)));
    // Only a cancelled run is worth repeating later; other bad endings count as an unreadable
    // replay.
    if (!outcome.succeeded())
        return fail(outcome.ending == platform::RunOutcome::Ending::Cancelled ? postponed_notice
                                                                              : unreadable_notice);
    return or_unreadable(read_timeline_file(output));
}

} // namespace quorvine::tools
