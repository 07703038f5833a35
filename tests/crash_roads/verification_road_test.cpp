#include "base/text.hpp"
#include "crash/hand_made_log.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "library/layout.hpp"
#include "platform/files.hpp"
#include "stage/stage.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::OperationKind;

struct VerifiedRecordings {
    std::unique_ptr<CrashMount> crash;
    /// The stand-in service's certificate, which the starts on the cut states are given.
    std::unique_ptr<standin::ScratchFolder> certificate = std::make_unique<standin::ScratchFolder>();
    RoadLog road;
};

/// Whether the library's pass has been over the painted recordings on a disk that refuses every file's
/// flush: it has measured them, and none has clips, which only a verification that was saved brings.
bool is_unverified_pass(const json::Value& desktop, const json::Value& matches, std::string_view) {
    const json::Array* entries = matches.as_array();
    return desktop["recording"]["storage"]["used_bytes"].as_double().has_value() && entries &&
           std::ranges::none_of(*entries, [](const json::Value& entry) {
               const json::Array* clips = entry["clips"].as_array();
               return clips && !clips->empty();
           });
}

/// Two painted recordings of known matches in the save folder, which the signed-in application imports,
/// verifies with its two-step save of match data, attributions and owners, and clips.
VerifiedRecordings verify_recordings(const FlushFaults& faults) {
    VerifiedRecordings played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    // On a disk that refuses every file's flush nothing that a verification saves is taken: the recordings
    // stay unverified for a later pass once the library has been over them, and the dashboard says why. On
    // one that refuses them from the N-th on, what was saved before stands, and the rest waits so.
    const bool refused = refuses_every_file_flush(faults);
    const bool refused_later = refuses_later_file_flushes(faults);
    std::function<bool(const json::Value&, const json::Value&, std::string_view)> settled;
    if (refused)
        settled = is_unverified_pass;
    else if (refused_later)
        settled = [](const json::Value& desktop, const json::Value& matches, std::string_view errors) {
            return are_verified_or_put_off(desktop, matches, errors, 2);
        };
    std::optional<standin::Stage> stage(
        std::in_place,
        standin::StageOptions{.matches = 4,
                              .signed_in = true,
                              .recordings = 2,
                              .recordings_settled = settled,
                              .profile_parent = crash.mount(),
                              .before_app = [&](const standin::Profile&) { crash.barrier(); }});
    crash.mark("verified");
    const Path certificate = *played.certificate / "ca.pem";
    std::filesystem::copy_file(stage->service_config().ca_file, certificate);
    // The service is gone by the time of the checks; what the start repairs needs only its address.
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(stage->profile().folder.path()),
                   .environment = stage->profile().environment,
                   .app_arguments = stage->profile()
                                        .app_command("quorvine-dev", {"--no-window", "--community-url",
                                                                      stage->service_config().base_url,
                                                                      "--ca-file", to_utf8(certificate)})
                                        .arguments};
    if (refused && !eventually([&] {
            return tells_of_refused_save(desktop_at(stage->dashboard()).value_or(json::Value()));
        }))
        played.road.run_failures.push_back(
            "the dashboard never told the player that the disk refused the saves: " +
            json::to_compact(desktop_at(stage->dashboard()).value_or(json::Value())));
    if (const std::optional<json::Value> desktop = desktop_at(stage->dashboard()))
        keep_warnings(played.road, *desktop);
    take_log(played.road, crash);
    stage.reset();
    crash.unmount();
    if (refused_later)
        std::ranges::move(refused_json_saves(played.road), std::back_inserter(played.road.run_failures));
    return played;
}

/// The ids that a save of `name` keeps for good: each recording of owners.json, and each committed entry of
/// attributions.json.
std::set<std::string> kept_ids(std::string_view name, const json::Value& file) {
    std::set<std::string> ids;
    if (name == "owners.json") {
        if (const json::Object* recordings = file["recordings"].as_object())
            for (const auto& [id, ownership] : *recordings)
                ids.insert(id);
    } else if (const json::Array* entries = file["entries"].as_array()) {
        for (const json::Value& entry : *entries)
            if (entry["commit_state"].as_text().value_or("committed") == "committed")
                ids.insert(entry["recording_id"].as_string().value_or(""));
    }
    return ids;
}

/// The files that a verification of `id` stands on, whose loss may cost the entry: the start releases an
/// owner whose attribution does not say verified, and a verification that lost its match data.
std::vector<std::string> grounds_of(const CheckedCut& checked, std::string_view name, const std::string& id) {
    std::set<std::string> grounds;
    for (const CutState::Entry& entry : checked.seen.entries())
        if (file_name_of(to_path(entry.path)) == "attributions.json") {
            if (name == "owners.json")
                grounds.insert(entry.path);
            if (const std::optional<std::string> bytes = checked.seen.contents(entry.path))
                if (const std::optional<json::Value> file = json::parse(*bytes).ok())
                    if (const std::optional<std::string> match =
                            (*file)["entries"][id]["match_link"]["confirmed_match_id"].as_string())
                        for (const CutState::Entry& data : checked.seen.entries())
                            if (data.path.ends_with(
                                    fmt::format("/{}/{}.json", library::match_data_dir_name, *match)))
                                grounds.insert(data.path);
        }
    return {grounds.begin(), grounds.end()};
}

/// Whether the start left the file at `relative`, below the state, as it found it: the same bytes, or missing
/// as it was.
bool is_left_as_found(const CheckedCut& checked, const Path& relative) {
    const Result<std::string> now = platform::read_file(checked.state / relative);
    const std::optional<std::string> found =
        checked.started_on.contents(checked.started_on_root + to_utf8(relative));
    return now ? found == *now : !found && !platform::path_exists(checked.state / relative);
}

/// Whether a first half at `relative` waits for a later start with nothing lost: a start removes one that it
/// does not commit only once it has saved the attributions that no longer name it, which a disk refusing
/// every file's flush never takes, so it leaves it as it found it, beside its user's attributions.json as it
/// found them.
bool waits_for_a_later_start(const CheckedCut& checked, const Path& relative) {
    // user/accounts/account/matchdata/id.json.tentative
    const Path attributions =
        relative.parent_path().parent_path().parent_path().parent_path() / "attributions.json";
    return refuses_later_file_flushes(checked.road.faults) && is_left_as_found(checked, relative) &&
           is_left_as_found(checked, attributions);
}

/// No entry of owners.json or attributions.json that a returned save had written is lost, and the start
/// leaves no first half of a two-step save behind but one that waits for a later start.
std::vector<Broken> lost_entries(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const std::vector<Operation>& log = checked.road.log;
    for (const CutState::Entry& entry : checked.seen.entries()) {
        const std::string name = file_name_of(to_path(entry.path));
        if (name != "owners.json" && name != "attributions.json")
            continue;
        std::optional<std::size_t> renamed;
        for (std::size_t index = 0; index < checked.cut; ++index)
            if (log[index].kind == OperationKind::Rename && log[index].to_name == name &&
                log[index].node == entry.node)
                renamed = index;
        if (!renamed || !save_returned(checked, *renamed))
            continue;
        const std::optional<std::string> saved = checked.seen.contents(entry.path);
        const std::optional<json::Value> before = saved ? json::parse(*saved).ok() : std::nullopt;
        const Result<std::string> after_bytes = platform::read_file(checked.state / to_path(entry.path));
        const std::optional<json::Value> after = after_bytes ? json::parse(*after_bytes).ok() : std::nullopt;
        if (!before)
            continue;
        const std::set<std::string> kept = after ? kept_ids(name, *after) : std::set<std::string>{};
        for (const std::string& id : kept_ids(name, *before))
            if (!kept.contains(id)) {
                Broken lost{fmt::format("{} lost the entry of {}", entry.path, id),
                            lost_at(checked, entry.path)};
                const std::vector<std::string> grounds = grounds_of(checked, name, id);
                if (!grounds.empty())
                    lost.what += ", which stands on " + join(grounds, " and ");
                for (const std::string& ground : grounds)
                    std::ranges::move(lost_at(checked, ground), std::back_inserter(lost.lost));
                failures.push_back(std::move(lost));
            }
    }
    // A first half that the start could not settle names the JSON files it could not read, such as the
    // attributions that say how to settle it: one that a refused flush left empty may be excused.
    const std::vector<Broken> unreadable = unreadable_json(checked);
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(checked.state, error))
        if (const Path relative = file.path().lexically_relative(checked.state);
            file.path().native().ends_with(".json.tentative") &&
            !waits_for_a_later_start(checked, relative)) {
            Broken left{
                fmt::format("the start left the first half of a two-step save: {}", to_utf8(relative))};
            for (const Broken& blocking : unreadable) {
                left.what += "; " + blocking.what;
                std::ranges::copy(blocking.lost, std::back_inserter(left.lost));
            }
            failures.push_back(std::move(left));
        }
    return failures;
}

/// Every JSON file parses after the start. One that the start committed from a first half names that too,
/// since its content is that first half's, whose flush a refusal may have cost.
std::vector<Broken> unreadable_after_commit(const CheckedCut& checked) {
    std::vector<Broken> failures = unreadable_json(checked);
    for (Broken& failure : failures) {
        const std::string path =
            checked.seen_path(strip_prefix(failure.what, "unreadable after the start: ").value_or(""));
        if (checked.seen.contents(path + ".tentative")) {
            failure.what += fmt::format(", committed from {}.tentative", file_name_of(to_path(path)));
            failure.lost.push_back({path + ".tentative", LostFile::Part::Content});
        }
    }
    return failures;
}

// A start on a disk that refuses every file's flush cannot save the attributions that would let it drop a
// first half: one that it left as it found it, beside its attributions as it found them, waits for a later
// start. Changed by the start, or left on any other disk, it is a first half left behind.
TEST(VerificationChecks, LetAFirstHalfWaitOnlyAsFoundWhereTheStartsDiskRefusesEveryFileFlush) {
    using Kind = FlushFaults::Kind;
    const std::string user = "p/local/quorvine/library/community/a";
    const std::string attributions = user + "/attributions.json";
    const std::string tentative = user + "/accounts/u/matchdata/m.json.tentative";
    HandMadeTree tree;
    tree.file(attributions, R"({"entries": {}})");
    tree.file(tentative, R"({"match_id": "m"})");
    tree.log.barrier();
    struct Case {
        FlushFaults faults;
        std::string changed;
        bool waits;
    };
    for (const auto& [faults, changed, waits] : {
             Case{{Kind::FilesFail, 16, true}, "", true},
             Case{{Kind::FilesFail}, "", true},
             Case{{Kind::FilesFail, 16, true}, tentative, false},
             Case{{Kind::FilesFail, 16, true}, attributions, false},
             Case{{Kind::FilesFail, 16, true}, "-" + attributions, false},
             Case{{}, "", false},
             Case{{Kind::FilesFail, 16}, "", false},
             Case{{Kind::FoldersFail}, "", false},
         }) {
        SCOPED_TRACE(to_text(faults) + " " + changed);
        const RoadLog road{.log = tree.log.operations, .profile = "p", .faults = faults};
        const CutState found = CutState::build(road.log, road.log.size(), CutMode::Everything);
        const standin::ScratchFolder scratch;
        const Path state = scratch / "state";
        standin::or_throw(found.write_to(state));
        if (const std::optional<std::string_view> removed = strip_prefix(changed, "-"))
            standin::or_throw(platform::remove_file(state / to_path(*removed)));
        else if (!changed.empty())
            standin::or_throw(platform::write_file(state / to_path(changed), R"({"entries": {"r": {}}})"));
        const CheckedCut checked{
            .road = road, .cut = road.log.size(), .seen = found, .started_on = found, .state = state};
        const std::vector<Broken> broken = lost_entries(checked);
        EXPECT_EQ(broken.empty(), waits);
        if (!waits && !broken.empty()) {
            EXPECT_THAT(broken.front().what, testing::HasSubstr("first half of a two-step save"));
        }
    }
}

TEST(CrashRoads, Verification) {
    const auto is_dangerous = [](const Operation& operation) {
        return operation.kind == OperationKind::Rename &&
               (operation.to_name == "owners.json" || operation.to_name == "attributions.json" ||
                operation.name.ends_with(".json.tentative"));
    };
    expect_road_holds_under_faults("verification", [&](const FlushFaults& faults) {
        const VerifiedRecordings played = verify_recordings(faults);
        expect_road_holds("verification", played.road, is_dangerous,
                          {lost_entries, unpaired_files, unreadable_after_commit});
        return played.road;
    });
}

} // namespace
} // namespace quorvine::test
