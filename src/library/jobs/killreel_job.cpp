/*
 * Starts the making of a kill compilation on a detached thread and reports how far it has come.
 * One shared slot holds the job: starting fills it, the thread updates it under its lock, and a
 * status request reads it. The thread works on its own copies and shares only the slot. Recording
 * id and generation tie a thread to its job, so a thread whose job was dropped can no longer
 * change the slot. Such a thread ends by itself when its stop check sees that the account has
 * changed.
 */
#include "library/backend/backend.hpp"
#include "library/jobs/killreel_render.hpp"
#include "library/layout.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "platform/files.hpp"
#include "platform/thread.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <cmath>

// The backend's kill-compilation operations, and the thread that they start and watch.
namespace quorvine::library {
namespace {

using records::Clip;

/// All that the thread needs, since it may outlive its caller.
struct KillreelContext {
    Library library;
    DesktopHooks hooks;
    std::shared_ptr<KillreelState> state;
    ScopedRecording recording;
    std::vector<Clip> clips;

    /// Does nothing once the slot has been emptied or given to another job.
    void update_job(const std::function<void(KillreelJob&)>& change) const {
        // The change runs while the slot is locked, so it must be short and must not call
        // update_job again.
        const auto slot = state->lock();
        std::optional<KillreelJob>& job = *slot;
        if (job && job->match_id == recording.recording_id && job->generation == recording.scope.generation)
            change(*job);
    }
};

std::vector<Clip> existing_clips_in_order(const records::MatchRecord& record) {
    std::vector<Clip> clips = record.clips.value_or(std::vector<Clip>());
    // Clips whose files are gone are dropped here, since one missing input would make the whole
    // render fail.
    std::erase_if(clips, [](const Clip& clip) { return !platform::is_file(to_path(clip.file)); });
    std::ranges::stable_sort(clips, {}, &Clip::start);
    return clips;
}

Result<FfmpegEnding> render(const KillreelContext& context) {
    // A forgotten job takes a moment to stop, and would then delete the work files of its successor.
    static std::mutex one_render;
    // A new job waits here on its own thread, so the caller of start_killreel is not held up and
    // the slot already shows the job as running.
    const std::scoped_lock lock(one_render);

    const ScopedRecording& recording = context.recording;
    // Missing or unreadable labels become an empty optional, and the roles are then chosen by the
    // number of streams.
    const TrackLabels labels =
        json::from_value<std::vector<std::string>>(json::member(recording.record.extra, "audio_tracks")).ok();
    const bool include_discord = context.hooks.killreel_discord();
    std::vector<KillreelSegment> segments;
    segments.reserve(context.clips.size());
    for (const Clip& clip : context.clips)
        segments.push_back(killreel_segment(clip, labels, include_discord));

    const auto report = [&](double fraction) {
        // Kept to three decimals: 0.12345 is stored as 0.123.
        context.update_job([&](KillreelJob& job) { job.progress = std::round(fraction * 1000) / 1000; });
    };
    const auto stop = [&] {
        // Asked throughout the render, because the conditions checked at the start can cease to
        // hold while it runs.
        return !context.hooks.idle() || !is_still_current(context.library, recording.scope.generation);
    };
    return ffmpeg_render_killreel(context.hooks.ffmpeg_path, segments,
                                  killreel_path(context.library, recording.recording_id), report, stop);
}

void killreel_job(const KillreelContext& context) {
    const Result<FfmpegEnding> ending = render(context);
    // The end and its outcome are set in one locked change, so no status shows a stopped job
    // without its result.
    context.update_job([&](KillreelJob& job) {
        job.running = false;
        if (!ending) {
            job.error = "キル集を作れませんでした: " + ending.error().message;
        } else if (*ending == FfmpegEnding::Cancelled) {
            job.error = "VALORANT の起動・録画の開始・アカウントの切り替えのため中止しました";
        } else {
            job.progress = 1;
            job.done = true;
        }
    });
}

json::Value status_of(const std::optional<KillreelJob>& slot) {
    // An empty slot is reported with a new job's default values and a null match_id.
    const KillreelJob job = slot.value_or(KillreelJob{});
    return json::Object{{"done", job.done},
                        {"error", job.error},
                        {"match_id", slot ? json::Value(job.match_id) : json::Value()},
                        {"progress", job.progress},
                        {"running", job.running}};
}

} // namespace

Result<void> Backend::start_killreel(std::string_view id) {
    const std::optional<ScopedRecording> recording = load_scope_snapshot(library_, id);
    if (!recording)
        return fail("指定の録画が見つかりません");
    if (!desktop_hooks_)
        return fail("キル集はまだ作れません（公開版では準備中）");
    if (!ffmpeg_available(desktop_hooks_->ffmpeg_path))
        return fail("キル集に使う FFmpeg がまだ用意できていません（VALORANT を閉じている間に用意します）");
    if (!desktop_hooks_->idle())
        return fail("VALORANT の起動中と録画中はキル集を作れません");

    // Media deletion holds this lock too, so the clips found here stay.
    const auto slot = killreel_->lock();
    // The lock is held until the slot is filled below. The new thread needs it for its first
    // update, so it cannot report before its job is there.
    if (*slot && (*slot)->running)
        return fail("ほかのキル集を作成中です");
    const KillreelContext context{library_, *desktop_hooks_, killreel_, *recording,
                                  existing_clips_in_order(recording->record)};
    if (context.clips.empty())
        return fail("この試合にはキルのクリップがありません");

    // The last job's result goes first, so if the thread does not start, the status does not show
    // an old success.
    slot->reset();
    Result<platform::Thread> thread =
        platform::Thread::start("killreel", [context] { killreel_job(context); });
    if (!thread)
        return fail("キル集の作成を始められませんでした");
    thread->detach();
    *slot = KillreelJob{.owner = recording->scope.puuid(),
                        .match_id = recording->recording_id,
                        .generation = recording->scope.generation,
                        .running = true};
    return {};
}

std::optional<json::Value> Backend::killreel_status_for_generation(Generation generation) {
    if (!is_still_current(library_, generation))
        return std::nullopt;
    const std::optional<CurrentScope> scope = current_scope_dir(library_);
    // The account may have changed since the check above, so the scope just read is compared too.
    // Generation 0 skips this comparison.
    if (scope && generation && generation != scope->generation)
        return std::nullopt;

    const auto slot = killreel_->lock();
    std::optional<KillreelJob>& job = *slot;
    // Dropping a job of another account also frees the slot for a new start, even while the old
    // thread is still winding down.
    if (job && (!scope || job->generation != scope->generation || job->owner != scope->puuid()))
        job.reset();
    return status_of(job);
}

} // namespace quorvine::library
