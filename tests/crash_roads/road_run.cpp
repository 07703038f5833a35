#include "crash_roads/road_run.hpp"

#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/child.hpp"
#include "platform/files.hpp"
#include "support/raw_client.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace quorvine::test {
namespace {

using standin::crash::OperationKind;

std::string_view mode_name(CutMode mode) {
    switch (mode) {
    case CutMode::Strict:
        return "strict";
    case CutMode::Reordered:
        return "reordered";
    case CutMode::Overtaken:
        return "overtaken";
    default:
        return "everything";
    }
}

std::string_view kind_name(OperationKind kind) {
    static constexpr std::string_view names[] = {
        "create",   "mkdir", "symlink",  "mknod", "link",  "unlink",       "rmdir",   "rename",
        "exchange", "write", "truncate", "touch", "fsync", "fsync folder", "barrier", "mark"};
    return names[static_cast<std::size_t>(kind)];
}

/// What the last operation before a cut did, so that a failure can be found again in another run.
std::string describe_cut(const std::vector<Operation>& log, std::size_t cut) {
    if (cut == 0)
        return "before anything";
    const Operation& last = log[cut - 1];
    std::string text = fmt::format("after {} of node {}", kind_name(last.kind),
                                   last.kind == OperationKind::FlushFolder ? last.folder : last.node);
    if (!last.name.empty())
        text += fmt::format(" \"{}\"", last.name);
    if (!last.to_name.empty())
        text += fmt::format(" to \"{}\"", last.to_name);
    if (last.kind == OperationKind::Write)
        text += fmt::format(" ({} bytes at {})", last.data.size(), last.offset);
    return text;
}

/// What the dashboard at `url`, the address with its token, tells of the application's state.
std::optional<json::Value> desktop_state(std::string_view url) {
    const auto [port, token] =
        split_first(strip_prefix(url, "http://127.0.0.1:").value_or(""), "/?t=").value_or(TextPair{});
    const Reply reply =
        RawClient(parse_integer<std::uint16_t>(port).value_or(0))
            .exchange(fmt::format("GET /api/desktop HTTP/1.1\r\nHost: 127.0.0.1:{0}\r\nOrigin: "
                                  "http://127.0.0.1:{0}\r\nCookie: quorvine_token={1}\r\n\r\n",
                                  port, token));
    return reply.status == 200 ? json::parse(reply.body).ok() : std::nullopt;
}

/// The application's one start on a cut state, seen through the file system of the run at the mount's old
/// place in a mount namespace of its own, so that its settings find their folders and its videos keep their
/// stamps; it is asked to quit as soon as it is up, which its controller handles only once it has recovered
/// what the crash left.
std::optional<std::string> start_at(const RoadLog& road, const Path& shown) {
    platform::Command command{.program = "unshare",
                              .arguments = {"--mount", "--propagation", "private", "--", "sh", "-c",
                                            R"(mount --bind "$1" "$2" && shift 2 && exec "$@")", "sh",
                                            to_utf8(shown), to_utf8(road.mount_point),
                                            to_utf8(built_program("quorvine-dev"))},
                              .environment = road.environment};
    command.arguments.insert(command.arguments.end(), road.app_arguments.begin(), road.app_arguments.end());
    platform::Child app = must(platform::Child::start(command, platform::Child::Output::Capture));
    std::string output;
    std::string errors;
    const platform::OutputSink sink = [&](platform::Stream stream, std::string_view bytes) {
        (stream == platform::Stream::Output ? output : errors) += bytes;
    };
    std::optional<int> ended;
    if (!eventually([&] {
            ended = app.wait_for(std::chrono::milliseconds(10), sink);
            return ended || contains(output, "\n");
        }))
        return "the application printed no address: " + errors;
    if (ended)
        return fmt::format("the application ended at its start with {}: {}", *ended, errors);
    if (road.is_started && !eventually([&] {
            ended = app.wait_for(std::chrono::milliseconds(10), sink);
            const std::optional<json::Value> desktop = desktop_state(split_lines(output).at(0));
            return ended || (desktop && road.is_started(*desktop));
        }))
        return "the application's start never got as far as the checks need: " + errors;
    if (ended)
        return fmt::format("the application ended at its start with {}: {}", *ended, errors);
    app.terminate();
    if (!eventually([&] { return (ended = app.wait_for(std::chrono::milliseconds(10), sink)).has_value(); }))
        return "the application did not quit: " + errors;
    if (*ended != 0)
        return fmt::format("the application quit with {}: {}", *ended, errors);
    return std::nullopt;
}

std::optional<std::string> start_once(const RoadLog& road, const Path& folder) {
    const standin::crash::PassThroughMount state(folder, start_faults(road));
    return start_at(road, state.mount());
}

/// Writes the cut state into `folder`, changed as the player changes it before the start.
Result<void> prepare_state(const RoadLog& road, const CutState& state, const Path& folder) {
    TRY(state.write_to(folder));
    if (road.before_start)
        road.before_start(folder / to_path(road.profile));
    return {};
}

std::vector<std::string> check_cut(const RoadLog& road, std::size_t cut, CutMode mode, std::uint64_t seed,
                                   const CutCheck& invariants) {
    const CutState state = CutState::build(road.log, cut, mode, seed);
    const CutState seen = CutState::build(road.log, cut, CutMode::Everything);
    const standin::ScratchFolder scratch;
    const Path folder = scratch / "state";
    if (const Result<void> written = prepare_state(road, state, folder); !written)
        return {"the cut state could not be written: " + written.error().message};
    if (const std::optional<std::string> failed = start_once(road, folder))
        return {*failed};
    return invariants({.road = road, .cut = cut, .seen = seen, .started_on = state, .state = folder});
}

/// The modes in which the state at `cut` is checked: strict and reordered, and the last change ahead of the
/// earlier ones of its folder wherever that leaves other names than the strict state does.
std::vector<CutMode> modes_at(const std::vector<Operation>& log, std::size_t cut) {
    std::vector<CutMode> modes{CutMode::Strict, CutMode::Reordered};
    if (CutState::build(log, cut, CutMode::Overtaken).entries() !=
        CutState::build(log, cut, CutMode::Strict).entries())
        modes.push_back(CutMode::Overtaken);
    return modes;
}

/// Only on a working disk: under refused flushes the excuses of a cut state are taken from the road's own
/// log, which knows nothing of the start's.
bool has_left_over(const RoadLog& road, std::size_t cut) {
    return road.faults.kind == standin::crash::FlushFaults::Kind::None && road.is_left_over &&
           road.is_recovery_step &&
           std::ranges::any_of(CutState::build(road.log, cut, CutMode::Strict).entries(),
                               [&](const CutState::Entry& entry) { return road.is_left_over(entry.path); });
}

/// The start on the strict state at `cut`, through a mount of its own that logs it as the road's run was
/// logged; then each state that a second cut during that start's repairs leaves, with a start of its own
/// and the road's invariants, as though it were the state at `cut`.
std::vector<std::string> check_cut_again(const RoadLog& road, std::size_t cut, const CutCheck& invariants,
                                         std::atomic<std::size_t>& states) {
    const CutState first = CutState::build(road.log, cut, CutMode::Strict);
    const CutState seen = CutState::build(road.log, cut, CutMode::Everything);
    std::vector<Operation> log;
    {
        standin::crash::CrashMount mount;
        if (const Result<void> written = prepare_state(road, first, mount.mount() / "state"); !written)
            return {"the cut state could not be written: " + written.error().message};
        mount.barrier();
        if (const std::optional<std::string> failed = start_at(road, mount.mount() / "state"))
            return {"at the start that is cut again: " + *failed};
        log = mount.finish_log();
    }
    const std::size_t barrier = static_cast<std::size_t>(
        std::ranges::find(log, OperationKind::Barrier, &Operation::kind) - log.begin());
    std::vector<std::string> failures;
    for (std::size_t again = barrier + 1; again <= log.size(); ++again) {
        if (!road.is_recovery_step(log[again - 1]))
            continue;
        // The random reordering only adds cost here: the cut is already one of a sample.
        for (const CutMode mode : modes_at(log, again)) {
            if (mode == CutMode::Reordered)
                continue;
            ++states;
            const standin::ScratchFolder scratch;
            const Path folder = scratch / "state";
            std::vector<std::string> broken;
            const CutState second = CutState::build(log, again, mode);
            if (const Result<void> written = second.write_to(folder); !written)
                broken = {"the second cut state could not be written: " + written.error().message};
            else if (const std::optional<std::string> failed = start_once(road, folder / "state"))
                broken = {*failed};
            else
                broken = invariants({.road = road,
                                     .cut = cut,
                                     .seen = seen,
                                     .started_on = second,
                                     .state = folder / "state",
                                     .cut_again = true,
                                     .started_on_root = "state/"});
            for (const std::string& what : broken)
                failures.push_back(fmt::format("cut again {} at {} of the start ({}): {}", mode_name(mode),
                                               again, describe_cut(log, again), what));
        }
    }
    return failures;
}

std::vector<std::size_t> pick(std::vector<std::size_t> cuts, std::size_t limit, std::uint64_t seed) {
    if (cuts.size() > limit) {
        std::mt19937_64 random(seed);
        std::shuffle(cuts.begin(), cuts.end(), random);
        cuts.resize(limit);
        std::ranges::sort(cuts);
    }
    return cuts;
}

} // namespace

std::vector<Broken> unexplained(std::vector<std::string> failures) {
    std::vector<Broken> broken;
    for (std::string& failure : failures)
        broken.push_back({std::move(failure)});
    return broken;
}

std::vector<LostFile> lost_at(const CheckedCut& checked, const std::string& path) {
    const CutState::Entry* seen = checked.seen.find(path);
    const bool kept = platform::link_info(checked.state / to_path(path)).has_value();
    if ((seen != nullptr) != kept)
        return {{path, LostFile::Part::Name}};
    if (!seen)
        return {};
    // A cut that took back the rename of the file that the programs saw there left an older file under the
    // name, whatever the start made of it since. After a second cut the state that the start ran on numbers
    // its files by the start's own log, and tells nothing of this.
    const CutState::Entry* left = checked.cut_again ? nullptr : checked.started_on.find(path);
    if (left && left->node != seen->node)
        return {{path, LostFile::Part::Name}, {path, LostFile::Part::Content}};
    return {{path, LostFile::Part::Content}};
}

std::vector<LostFile> lost_at(const CheckedCut& checked, const Path& file) {
    return lost_at(checked, to_utf8(file.lexically_relative(checked.state)));
}

std::optional<json::Value> desktop_at(std::string_view url) {
    return desktop_state(url);
}

CutPlan every_cut(const RoadLog& road, std::size_t limit, std::uint64_t seed) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = road.first_cut + 1; cut <= road.log.size(); ++cut)
        if (is_cut_point(road.log[cut - 1]))
            cuts.push_back(cut);
    return {pick(std::move(cuts), limit, seed), seed};
}

CutPlan cuts_after(const RoadLog& road, const std::function<bool(const Operation&)>& is_wanted,
                   std::size_t extra, std::uint64_t seed) {
    CutPlan plan = every_cut(road, extra, seed);
    for (std::size_t index = road.first_cut; index < road.log.size(); ++index)
        if (is_wanted(road.log[index]))
            plan.cuts.push_back(index + 1);
    plan.cuts.push_back(road.log.size());
    std::ranges::sort(plan.cuts);
    const auto [first, last] = std::ranges::unique(plan.cuts);
    plan.cuts.erase(first, last);
    return plan;
}

std::vector<RoadFailure> check_road(std::string_view name, const RoadLog& road, const CutPlan& plan,
                                    const CutCheck& invariants, unsigned jobs) {
    struct Task {
        std::size_t cut;
        CutMode mode;
        /// Whether the start on the strict state is cut again.
        bool again = false;
    };
    std::vector<Task> tasks;
    for (const std::size_t cut : plan.cuts) {
        for (const CutMode mode : modes_at(road.log, cut))
            tasks.push_back({cut, mode});
        if (has_left_over(road, cut))
            tasks.push_back({cut, CutMode::Strict, true});
    }

    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> second_states = 0;
    std::mutex lock;
    std::vector<RoadFailure> failures;
    std::vector<std::thread> workers;
    for (unsigned job = 0; job < std::max(jobs, 1U); ++job)
        workers.emplace_back([&] {
            for (std::size_t index = next++; index < tasks.size(); index = next++) {
                const auto [cut, mode, again] = tasks[index];
                std::vector<std::string> broken;
                try {
                    broken = again ? check_cut_again(road, cut, invariants, second_states)
                                   : check_cut(road, cut, mode, plan.seed, invariants);
                } catch (const std::exception& exception) {
                    broken = {exception.what()};
                }
                const std::scoped_lock hold(lock);
                for (std::string& what : broken)
                    failures.push_back({mode, plan.seed, cut, std::move(what)});
            }
        });
    for (std::thread& worker : workers)
        worker.join();

    if (std::getenv("QUORVINE_CRASH_LOG"))
        for (std::size_t cut = road.first_cut + 1; cut <= road.log.size(); ++cut)
            fmt::print("  {:5} thread {:6} folder {:3} {}\n", cut, road.log[cut - 1].thread,
                       road.log[cut - 1].folder, describe_cut(road.log, cut));
    std::ranges::sort(failures, {},
                      [](const RoadFailure& failure) { return std::tie(failure.cut, failure.mode); });
    const std::size_t first_states = static_cast<std::size_t>(std::ranges::count(tasks, false, &Task::again));
    fmt::print("crash road {}: {} of {} cut points tried (seed {}), {} states checked and {} more after a "
               "second cut, {} failures\n",
               name, plan.cuts.size(), every_cut(road, road.log.size(), 0).cuts.size(), plan.seed,
               first_states, second_states.load(), failures.size());
    for (const RoadFailure& failure : failures)
        fmt::print("  {} seed {} N={} ({}): {}\n", mode_name(failure.mode), failure.seed, failure.cut,
                   describe_cut(road.log, failure.cut), failure.what);
    std::fflush(stdout);
    return failures;
}

namespace {

/// Whether the thread that renamed a file into place at `renamed` went on to other work than flushing
/// before `cut`, or the road marked the log after seeing the save's outcome.
bool went_on(const std::vector<Operation>& log, std::size_t renamed, std::size_t cut) {
    for (std::size_t index = renamed + 1; index < cut; ++index) {
        const Operation& operation = log[index];
        // A road marks the log only once it has seen what the application did: a reply, or its end.
        if (operation.kind == OperationKind::Mark ||
            (operation.thread == log[renamed].thread && operation.kind != OperationKind::Flush &&
             operation.kind != OperationKind::FlushFolder))
            return true;
    }
    return false;
}

} // namespace

bool save_returned(const CheckedCut& checked, std::size_t renamed) {
    return save_returned(checked, renamed, [](const Operation&) { return false; });
}

bool save_returned(const CheckedCut& checked, std::size_t renamed,
                   const std::function<bool(const Operation&)>& started_by_return) {
    const std::vector<Operation>& log = checked.road.log;
    if (!went_on(log, renamed, checked.cut) &&
        std::none_of(log.begin() + static_cast<std::ptrdiff_t>(renamed) + 1,
                     log.begin() + static_cast<std::ptrdiff_t>(checked.cut), started_by_return))
        return false;
    if (!is_lost_to_refused_flush(checked.road.log, renamed, checked.cut))
        return true;
    ++checked.skipped_saves;
    return false;
}

CrashSettings crash_settings() {
    CrashSettings settings;
    const char* every = std::getenv("QUORVINE_CRASH_EVERY_CUT");
    settings.every_cut = every && std::string_view(every) == "1";
    if (const char* seed = std::getenv("QUORVINE_CRASH_SEED"))
        settings.seed = parse_integer<std::uint64_t>(seed).value_or(0);
    else if (settings.every_cut)
        settings.seed = std::random_device()();
    else
        settings.seed = 20261229;
    if (const char* jobs = std::getenv("QUORVINE_CRASH_JOBS"))
        settings.jobs = parse_integer<unsigned>(jobs).value_or(settings.jobs);
    return settings;
}

void take_log(RoadLog& road, standin::crash::CrashMount& mount) {
    road.faults = mount.faults();
    road.log = mount.finish_log();
    road.first_cut = static_cast<std::size_t>(
        std::ranges::find(road.log, OperationKind::Barrier, &Operation::kind) - road.log.begin());
}

bool is_rename_or_flush(const Operation& operation) {
    return operation.kind == OperationKind::Rename || operation.kind == OperationKind::Flush;
}

void expect_road_holds(std::string_view name, const RoadLog& road, const DangerousOperation& is_dangerous,
                       const std::vector<Invariants>& invariants) {
    expect_sampled_refusal(road);
    expect_reached_refusal(road);
    const CrashSettings settings = crash_settings();
    const bool faulted = road.faults.kind != FlushFaults::Kind::None;
    const CutPlan plan = faulted              ? faulted_plan(road, is_dangerous, settings)
                         : settings.every_cut ? every_cut(road, 2000, settings.seed)
                                              : cuts_after(road, is_dangerous, 4, settings.seed);
    const std::string title =
        faulted ? fmt::format("{} under {}", name, to_text(road.faults)) : std::string(name);
    for (const std::string& failure : road.run_failures)
        fmt::print("crash road {}: at the run's end: {}\n", title, failure);
    EXPECT_TRUE(road.run_failures.empty()) << title << ": the run's end broke invariants, listed above";
    // Counted apart where the refused flush may still excuse them and where the program had its chance to
    // ask again.
    std::atomic<std::size_t> excused[2] = {0, 0};
    std::atomic<std::size_t> skipped[2] = {0, 0};
    const std::vector<RoadFailure> failures = check_road(
        title, road, plan,
        [&](const CheckedCut& checked) {
            std::vector<Broken> broken;
            for (const Invariants& invariant : invariants)
                std::ranges::move(invariant(checked), std::back_inserter(broken));
            const std::size_t late = may_excuse(road, checked.cut) ? 0 : 1;
            excused[late] += excuse_refused_flushes(checked, broken);
            skipped[late] += checked.skipped_saves;
            std::vector<std::string> failures;
            for (Broken& failure : broken)
                failures.push_back(std::move(failure.what));
            return failures;
        },
        settings.jobs);
    const RefusalTally tally{excused[0], skipped[0], excused[1], skipped[1]};
    for (const std::string& line : tally_lines(road, tally))
        fmt::print("crash road {}: {}\n", title, line);
    std::fflush(stdout);
    EXPECT_FALSE(tally_fails(road, tally))
        << title << ": checks excused or skipped after the refused flush could have been asked again";
    EXPECT_TRUE(failures.empty()) << title << ": " << failures.size() << " failures, listed above";
}

} // namespace quorvine::test
