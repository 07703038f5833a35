/*
 * Stands in for the recording library and the desktop program behind the server under test. Both
 * fakes report their calls to one CallLog, which remembers the latest and then runs the test's
 * hook on the calling thread. A test can thereby block a call, throw from it or change the account
 * in the middle of it. Outcomes are chosen by the input, such as the ids "busy" and "unknown", so
 * the tests need no further setup.
 */
#pragma once

#include "base/guarded.hpp"
#include "server/context.hpp"
#include "json/json.hpp"

namespace quorvine::test {

/// Lets a test see which calls arrive, and hold one up or break it.
class CallLog {
public:
    /// Runs inside each call, on the server's thread for it.
    void during_calls(std::function<void(const std::string& call)> hook) { hook_.set(std::move(hook)); }

    // The call is recorded before the hook runs, so a test can see it with take() while the hook
    // still holds it up, and also after the hook has thrown. The hook is copied out and run
    // without the lock; otherwise one blocked call would stop the others from being noted.
    void note(const std::string& call) {
        last_.set(call);
        if (const auto hook = hook_.copy())
            hook(call);
    }

    /// The latest call since this was last asked.
    std::string take() { return std::exchange(*last_.lock(), {}); }

private:
    Guarded<std::function<void(const std::string&)>> hook_;
    Guarded<std::string> last_;
};

/// Has every file under `media`, named by the recording's id. Requests choose their outcome by that id.
class FakeLibrary : public library::LibraryBackend {
public:
    using Outcome = library::MediaDeleteOutcome;
    using PrefsError = library::PrefsError;

    // The log is held by reference and must outlive this object.
    FakeLibrary(Path media, CallLog& calls) : media_(std::move(media)), calls_(calls) {}

    std::shared_ptr<auth::AccountScope> account_scope() override { return scope_; }
    json::Value auth_status() override { return "auth"; }

    std::optional<library::SharedJsonText> dashboard_for_generation(Generation generation) override {
        // Made even when a kept snapshot will replace it, because view() is what logs the call and
        // runs the hook.
        const std::optional<std::string> text = view("dashboard", generation);
        if (library::SharedJsonText kept = kept_dashboard_.copy())
            return kept;
        return text ? std::optional(std::make_shared<const std::string>(*text)) : std::nullopt;
    }
    /// From now on the dashboard is these bytes, shared as a kept snapshot is.
    void keep_dashboard(library::SharedJsonText text) { kept_dashboard_.set(std::move(text)); }
    std::optional<std::string> matches_for_generation(Generation generation) override {
        return view("matches", generation);
    }
    // Having no status to give is what the route answers with 409 and account_scope_changed. The
    // call is not logged.
    std::optional<json::Value> killreel_status_for_generation(Generation) override { return std::nullopt; }

    std::optional<Path> video_file(std::string_view id) override { return file("video", id); }
    std::optional<Path> thumbnail_file(std::string_view id) override { return file("thumb", id); }
    std::optional<Path> killreel_file(std::string_view id) override { return file("killreel", id); }
    // The number is logged in its parsed form, so a request for 00007 shows up as 7 and proves the
    // conversion.
    std::optional<Path> highlight_thumbnail_file(std::string_view id, std::uint32_t n) override {
        return file(fmt::format("highlight {}", n), id);
    }
    std::optional<Path> clip_file(std::string_view id, std::uint32_t n) override {
        return file(fmt::format("clip {}", n), id);
    }
    std::optional<Path> medal_clip_file(std::string_view id, std::uint32_t n, bool thumbnail) override {
        return file(fmt::format("medal {} {}", thumbnail ? "thumb" : "clip", n), id);
    }

    Result<void> start_killreel(std::string_view id) override {
        calls_.note(fmt::format("start {}", id));
        return id == "busy" ? fail("作成中") : Result<void>();
    }

    Outcome delete_media(std::string_view id, library::MediaKind, std::uint64_t generation) override {
        // Logged before the generation is compared, so a refused deletion appears in the log too,
        // and a hook that changes the account here leads to ScopeChanged.
        calls_.note(fmt::format("delete {}", id));
        if (generation != scope_->scope_generation())
            return Outcome::ScopeChanged;
        return id == "busy" ? Outcome::Busy : id == "unknown" ? Outcome::NotFound : Outcome::Deleted;
    }

    Result<json::Value, PrefsError> load_prefs() override {
        calls_.note("load");
        return json::Value("prefs");
    }

    /// A number is the kind of error to give.
    Result<json::Value, PrefsError> save_prefs(Generation, const json::Value& prefs) override {
        calls_.note("save");
        // The number is cast unchecked, so a test must stay within the kinds that exist. Through
        // the route 0, 1, 2 and 3 come out as 401, 409, 400 and 500. Other values are handed back
        // as saved.
        if (const auto kind = prefs.as_u64())
            return fail(PrefsError{static_cast<PrefsError::Kind>(*kind), "why"});
        return prefs;
    }

private:
    // The generation is part of the text, for example ["matches",3], so a reply tells which
    // account state it was made for.
    std::string view(const std::string& name, Generation generation) {
        calls_.note(name);
        return fmt::format(R"(["{}",{}])", name, generation.value());
    }

    // Does not look at the disk: "unknown" has no path at all, while another id without a file
    // gets a path that leads nowhere. The server has to cope with both.
    std::optional<Path> file(std::string_view kind, std::string_view id) {
        calls_.note(fmt::format("{} {}", kind, id));
        return id == "unknown" ? std::nullopt : std::optional(media_ / to_path(id));
    }

    Path media_;
    CallLog& calls_;
    Guarded<library::SharedJsonText> kept_dashboard_;
    // Shared with whoever calls account_scope(), so a change made through that pointer is seen by
    // delete_media as well.
    std::shared_ptr<auth::AccountScope> scope_ = std::make_shared<auth::AccountScope>();
};

// Plays the desktop side: Logout and ConfirmAge fail, the other orders succeed. Its log entries
// show what the server understood, not the bytes it received.
class FakeBridge : public server::DesktopBridge {
public:
    explicit FakeBridge(CallLog& calls) : calls_(calls) {}

    // The keys are out of order and the text has non-ASCII characters and a line break, to show
    // how the server writes JSON: sorted and escaped. This call is not logged, so hooks do not
    // reach it.
    json::Value desktop_state() override { return json::Object{{"z", "録画\n"}, {"a", json::Array{}}}; }

    Result<void> run_desktop_action(const server::DesktopAction& action) override {
        calls_.note(json::to_compact(action));
        return std::holds_alternative<server::action::Logout>(action) ? fail("不可") : Result<void>();
    }

    Result<std::optional<json::Value>>
    run_community_action(std::uint64_t, const server::CommunityAction& operation) override {
        calls_.note(*json::to_value(operation)["type"].as_string());
        if (std::holds_alternative<server::community::ConfirmAge>(operation))
            return fail("不可");
        // Gives back the length of the video text, so "QQ" arrives at the client as "data":2.
        if (const auto* video = std::get_if<server::community::ReviewVideo>(&operation))
            return json::Value(video->video.size());
        return std::nullopt;
    }

    // Derives the name without checking that the copy exists: c.old gives c.mp4, and any other
    // extension means that the source is played as it is.
    std::optional<Path> cached_playable_file(const Path& source) override {
        return source.extension() == ".old" ? std::optional(with_extension(source, "mp4")) : std::nullopt;
    }

    Result<void> prepare_playback(const Path& source, const CancelCheck& account_changed) override {
        // Logged first, so a hook can change the account before account_changed is asked, which
        // turns the result into a failure.
        calls_.note("prepare " + file_name_of(source));
        return account_changed() ? fail("中止") : Result<void>();
    }

private:
    CallLog& calls_;
};

} // namespace quorvine::test
