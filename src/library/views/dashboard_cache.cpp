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
    const std::lock_guard building(building_);
    if (std::shared_ptr<const std::string> text = kept_text(scope))
        return text;
    forget();

    // Every look is taken after this moment, and a file that changed shortly before it is not trusted.
    const DateTime started = options_.clock();
    auto inputs = std::make_unique<InputFingerprint>();
    NotingProbe probe(*inputs, mp4s_);
    auto text = std::make_shared<const std::string>(build(*inputs, probe));
    mp4s_.forget_unasked();
    ++builds_;
    if (!inputs->is_settled(started, options_.margin))
        return text;

    auto kept = std::make_shared<const Kept>(
        Kept{scope.generation, scope.user_id, scope.puuid(), std::move(inputs), text});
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

std::shared_ptr<const std::string> DashboardCache::kept_text(const CurrentScope& scope) const {
    const std::shared_ptr<const Kept> kept = kept_.copy();
    if (!kept || !kept->is_for(scope) || !kept->inputs->still_holds())
        return nullptr;
    return kept->text;
}

} // namespace quorvine::library
