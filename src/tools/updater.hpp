#pragma once

#include "base/guarded.hpp"
#include "tools/update_feed.hpp"
#include "json/form.hpp"

#include <functional>

namespace quorvine::tools {

struct UpdateStatus {
    bool enabled = false;
    std::string current;
    bool checking = false;
    /// The version that the last successful check found.
    std::optional<std::string> available;
    std::optional<std::string> notes;
    bool installing = false;
    std::optional<std::string> error;
    /// When the last check ended, whether it succeeded or not.
    std::optional<std::string> checked_at;
};
JSON_RECORD_FORM(UpdateStatus);

struct UpdateHooks {
    /// False while the game runs, a recording is made or finished, or the application quits.
    std::function<bool()> may_install;
    /// `platform::start_self_update`, except in tests.
    std::function<Result<void>(std::string_view package)> start_install;
};

/// Looks for a newer version and installs it. Any thread may call; the calls block on the network.
class Updater {
public:
    Updater(UpdateSource source, std::string current_version, UpdateHooks hooks);

    UpdateStatus status() const { return state_.lock()->status; }

    /// Succeeds at once while another check or an install runs.
    Result<void> update_check_once();

    /// Installs what the last check found. After a success the caller ends the process, with code 0.
    Result<void> install_update();

private:
    struct State {
        UpdateStatus status;
        std::optional<OfferedUpdate> pending;
    };

    Result<void> refuse_while_busy() const;
    Result<OfferedUpdate> begin_install();
    Result<std::string> download_for_install(const OfferedUpdate& update) const;
    Error record_install_failure(Error error, std::optional<OfferedUpdate> still_pending);

    UpdateSource source_;
    UpdateHooks hooks_;
    Guarded<State> state_;
};

} // namespace quorvine::tools
