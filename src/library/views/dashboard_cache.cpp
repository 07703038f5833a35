#include "library/views/dashboard_cache.hpp"

namespace quorvine::library {
namespace {

/// Answers from what it notes, so that the build learns nothing that the fingerprint lacks.
class NotingProbe final : public dashboard::MediaProbe {
public:
    NotingProbe(InputFingerprint& inputs, dashboard::Mp4TimingCache& mp4s) : inputs_(inputs), mp4s_(mp4s) {}

    bool exists(const Path& path) override { return inputs_.note_presence(path).has_value(); }

    bool is_file(const Path& path) override {
        return inputs_.note_presence(path) == platform::FileKind::File;
    }

    std::optional<double> mp4_duration(const Path& path) override {
        inputs_.note_file(path);
        return mp4s_.mp4_duration(path);
    }

    std::optional<double> keyframe_at_or_before(const Path& path, double seconds) override {
        inputs_.note_file(path);
        return mp4s_.keyframe_at_or_before(path, seconds);
    }

private:
    InputFingerprint& inputs_;
    dashboard::Mp4TimingCache& mp4s_;
};

} // namespace

DashboardCache::DashboardCache(const std::shared_ptr<auth::AccountScope>& account_scope, Options options)
    : account_scope_(account_scope),
      options_(std::move(options)),
      mp4s_(options_.clock, options_.margin),
      // The listener runs with the scope locked. Under this lock nothing but the scope's generation, which
      // takes no lock, is read, and the text itself is freed after it.
      subscription_(account_scope->subscribe_scope_changes([this](std::uint64_t generation) {
          std::shared_ptr<const Kept> dropped;
          {
              const auto kept = kept_.lock();
              if (*kept && (*kept)->generation < generation)
                  dropped = std::exchange(*kept, nullptr);
          }
      })) {}

std::shared_ptr<const std::string> DashboardCache::answer(const CurrentScope& scope, const Build& build) {
    // Counted before the builds are: a build that ends after this count sees this poll waiting.
    ++waiting_;
    const std::uint64_t builds_before = builds_.load();
    const std::lock_guard building(building_);
    --waiting_;
    std::shared_ptr<const std::string> text = kept_text(scope);
    if (!text)
        text = shared_text(scope, builds_before);
    if (!text)
        text = build_anew(scope, build);
    // A poll that comes from now on counts the last build as one that ended before it.
    if (waiting_.load() == 0)
        unkept_ = nullptr;
    return text;
}

std::shared_ptr<const std::string> DashboardCache::build_anew(const CurrentScope& scope, const Build& build) {
    forget();
    unkept_ = nullptr;

    // Every look is taken after this moment, and a file that changed shortly before it is not trusted.
    const DateTime started = options_.clock();
    auto inputs = std::make_unique<InputFingerprint>();
    NotingProbe probe(*inputs, mp4s_);
    auto text = std::make_shared<const std::string>(build(*inputs, probe));
    mp4s_.forget_unasked();
    const bool settled = inputs->is_settled(started, options_.margin);
    auto kept = std::make_shared<const Kept>(
        Kept{scope.generation, scope.user_id, scope.puuid(), std::move(inputs), text});
    const std::uint64_t number = ++builds_;
    if (!settled) {
        if (waiting_.load() > 0)
            std::tie(unkept_, unkept_build_) = std::pair(std::move(kept), number);
        return text;
    }

    const auto slot = kept_.lock();
    // A change of scope after this check finds the text kept, and drops it.
    if (account_scope_->scope_generation() == scope.generation)
        *slot = std::move(kept);
    return text;
}

void DashboardCache::forget() {
    std::shared_ptr<const Kept> dropped = std::exchange(*kept_.lock(), nullptr);
}

std::uint64_t DashboardCache::mp4_reads() const {
    const std::lock_guard building(building_);
    return mp4s_.mp4_reads();
}

// A poll that came while the build was under way may find it a little older than itself: what the build
// looked at before the poll came could have changed in between. Looking again shows any such change, save
// one that kept the size and fell within the file system's tick; unlike a kept text, this one answers only
// the polls that were waiting for it, and the next poll builds anew.
std::shared_ptr<const std::string> DashboardCache::shared_text(const CurrentScope& scope,
                                                               std::uint64_t builds_before) {
    if (!unkept_ || unkept_build_ <= builds_before || !unkept_->is_for(scope) ||
        !unkept_->inputs->still_holds())
        return nullptr;
    return unkept_->text;
}

std::shared_ptr<const std::string> DashboardCache::kept_text(const CurrentScope& scope) const {
    const std::shared_ptr<const Kept> kept = kept_.copy();
    if (!kept || !kept->is_for(scope) || !kept->inputs->still_holds())
        return nullptr;
    return kept->text;
}

} // namespace quorvine::library
