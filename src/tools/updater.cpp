/*
 * Runs the update check and the installation over one locked State, which holds the status shown
 * to others and the pending offer. A check stores what it found as pending; an installation takes
 * it out, downloads and verifies it, and hands the package to the start_install hook. The lock is
 * held only for short reads and writes of the state, not across the network or the hooks, so
 * status() stays quick meanwhile.
 */
#include "tools/updater.hpp"

#include "base/scope_exit.hpp"
#include "platform/clock.hpp"
#include "json/table.hpp"

namespace quorvine::tools {

JSON_RECORD(UpdateStatus, JSON_FIELD(available), JSON_FIELD(checked_at), JSON_FIELD(checking),
            JSON_FIELD(current), JSON_FIELD(enabled), JSON_FIELD(error), JSON_FIELD(installing),
            JSON_FIELD(notes))

Updater::Updater(UpdateSource source, std::string current_version, UpdateHooks hooks)
    : source_(std::move(source)),
      hooks_(std::move(hooks)),
      state_({.status = {.enabled = source_.is_configured(), .current = std::move(current_version)}}) {}

Result<void> Updater::update_check_once() {
    {
        // Testing and setting the flag under one lock keeps two threads from both starting a
        // check. The block ends here so that the lock is gone before the network call.
        auto state = state_.lock();
        if (!state->status.enabled)
            return fail("このビルドは更新を確かめません。");
        if (state->status.checking || state->status.installing)
            return {};
        state->status.checking = true;
    }
    // Declared before the `state` lock below, so it is destroyed after it: the lock is released
    // first, and this guard can then take it again. It also clears the flag on the failing return.
    const ScopeExit end_check([this] { state_.lock()->status.checking = false; });
    const Result<std::optional<OfferedUpdate>> found = find_update(source_, status().current);

    auto state = state_.lock();
    UpdateStatus& status = state->status;
    status.checked_at = format_rfc3339(platform::local_now());
    if (!found) {
        // An update found earlier stays installable.
        status.error = fmt::format("新しい版を確かめられませんでした（{}）", found.error());
        return fail(*status.error);
    }
    // `update` refers into the locked state, so it may be used only while `state` lives. A
    // successful check that finds nothing also clears an older offer.
    const std::optional<OfferedUpdate>& update = state->pending = *found;
    status.error.reset();
    status.available = update ? std::optional(update->version) : std::nullopt;
    status.notes = update ? update->notes : std::nullopt;
    return {};
}

Result<void> Updater::install_update() {
    // Asked before begin_install, because that takes the offer out: a refusal here leaves the
    // offer and the status as they were.
    TRY(refuse_while_busy());
    const OfferedUpdate update = TRY(begin_install());
    const Result<std::string> package = download_for_install(update);
    if (!package)
        return fail(record_install_failure(package.error(), update));
    // A failed download puts the offer back for another try, but a failed start passes nullopt, so
    // a new check must find it again. After a success `installing` stays true, which makes later
    // checks return at once.
    if (const Result<void> started = hooks_.start_install(*package); !started)
        return fail(record_install_failure(
            {fmt::format("新しい版をインストールできませんでした（{}）", started.error())}, std::nullopt));
    return {};
}

Result<void> Updater::refuse_while_busy() const {
    if (!hooks_.may_install())
        return fail("VALORANT の起動中・録画中は更新できません。VALORANT を閉じてから押してください。");
    return {};
}

// Moves the offer out in the same lock that sets `installing`. If two callers press at once, the
// second finds `pending` empty and fails instead of downloading the same package again.
Result<OfferedUpdate> Updater::begin_install() {
    auto state = state_.lock();
    if (!state->pending)
        return fail("新しい版が見つかっていません。");
    state->status.installing = true;
    state->status.error.reset();
    return *std::exchange(state->pending, std::nullopt);
}

// A refusal after the download counts as a failure too: the package is discarded, the offer goes
// back, and the next attempt downloads again.
Result<std::string> Updater::download_for_install(const OfferedUpdate& update) const {
    Result<std::string> package = download_update(source_, update);
    if (!package)
        return fail(fmt::format("新しい版をダウンロードできませんでした（{}）", package.error()));
    // The game may have started during the download.
    TRY(refuse_while_busy());
    return package;
}

// Ends the installing state and hands the same error back, so that the caller can return it in one
// expression.
Error Updater::record_install_failure(Error error, std::optional<OfferedUpdate> still_pending) {
    auto state = state_.lock();
    state->status.installing = false;
    state->status.error = error.message;
    state->pending = std::move(still_pending);
    return error;
}

} // namespace quorvine::tools
