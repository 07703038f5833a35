#pragma once

#include "dashboard/media_probe.hpp"
#include "library/files/input_fingerprint.hpp"
#include "library/scope/current_scope.hpp"

#include <memory>

namespace quorvine::library {

/// The clock is that of the file systems' times.
struct DashboardCacheOptions {
    platform::WallClock clock = platform::utc_now;
    std::chrono::nanoseconds margin = dashboard::settling_margin;
};

/// The last dashboard of the account scope, kept with the fingerprint of what it was built from, and what
/// was read of the MP4s. A poll that finds the same scope and every input as it was is answered with the
/// kept text, byte for byte what a build would give. One text at the most is kept, and it goes as soon as
/// the scope changes.
class DashboardCache {
public:
    using Options = DashboardCacheOptions;

    /// Makes the text, noting what it reads in the fingerprint and asking the probe about media.
    using Build = std::function<std::string(InputFingerprint& inputs, dashboard::MediaProbe& probe)>;

    explicit DashboardCache(const std::shared_ptr<auth::AccountScope>& account_scope, Options options = {});
    DashboardCache(const DashboardCache&) = delete;
    DashboardCache& operator=(const DashboardCache&) = delete;

    /// Polls that come while a build is under way wait for it and share it, even one that cannot be kept,
    /// unless their scope or an input has changed since it looked.
    std::shared_ptr<const std::string> answer(const CurrentScope& scope, const Build& build);
    void forget();

    std::uint64_t builds() const { return builds_.load(); }
    /// Polls that wait for a build under way.
    std::size_t waiting() const { return waiting_.load(); }
    bool holds_text() const { return kept_.lock()->get() != nullptr; }
    /// Over all builds.
    std::uint64_t mp4_reads() const;

private:
    struct Kept {
        std::uint64_t generation = 0;
        std::string user_id;
        std::string puuid;
        std::unique_ptr<InputFingerprint> inputs;
        std::shared_ptr<const std::string> text;

        bool is_for(const CurrentScope& scope) const {
            return generation == scope.generation && user_id == scope.user_id && puuid == scope.puuid();
        }
    };

    std::shared_ptr<const std::string> kept_text(const CurrentScope& scope) const;
    std::shared_ptr<const std::string> shared_text(const CurrentScope& scope, std::uint64_t builds_before);
    std::shared_ptr<const std::string> build_anew(const CurrentScope& scope, const Build& build);

    std::shared_ptr<auth::AccountScope> account_scope_;
    Options options_;
    mutable std::mutex building_;
    /// Guarded by `building_`.
    dashboard::Mp4TimingCache mp4s_;
    /// Guarded by `building_`: the last build that could not be kept, with its number, for as long as
    /// polls that came before it ended still wait.
    std::shared_ptr<const Kept> unkept_;
    std::uint64_t unkept_build_ = 0;
    Guarded<std::shared_ptr<const Kept>> kept_;
    std::atomic<std::uint64_t> builds_ = 0;
    std::atomic<std::size_t> waiting_ = 0;
    auth::ScopeSubscription subscription_;
};

} // namespace quorvine::library
