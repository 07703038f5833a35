#include "desktop/application.hpp"

#include "base/log.hpp"
#include "core/game_process.hpp"
#include "desktop/account_tasks.hpp"
#include "desktop/bridge.hpp"
#include "desktop/controller.hpp"
#include "desktop/library_hooks.hpp"
#include "desktop/library_worker.hpp"
#include "desktop/main_window.hpp"
#include "desktop/tray_menu.hpp"
#include "desktop/updates.hpp"
#include "library/filter/markers.hpp"
#include "platform/exit_request.hpp"
#include "platform/process.hpp"
#include "platform/shell/windowless_shell.hpp"
#include "platform/single_instance.hpp"
#include "platform/thread.hpp"
#include "recorder/hardware_encoders.hpp"
#include "server/server.hpp"

#include <algorithm>

namespace quorvine::desktop {
namespace {

using Arguments = std::vector<std::string>;

/// How long the main thread gets to take the tray icon away.
constexpr std::chrono::seconds shell_quit_limit(5);

bool asks_to_quit(const Arguments& arguments) {
    return std::ranges::count(arguments, quit_argument) > 0;
}

Result<std::unique_ptr<platform::Shell>> open_shell(const Options& options) {
    if (options.windowless)
        return std::make_unique<platform::WindowlessShell>();
    return platform::open_native_shell(options.identifier, data_folder());
}

/// Where the parts are joined. It is never destroyed, since its threads are never joined.
class Application {
public:
    Application(const Options& options, platform::Shell& shell, std::size_t unflushed_folders_before)
        : shared_{.options = options,
                  .unflushed_folders_before = unflushed_folders_before,
                  .shell = shell,
                  .account = account::new_account_state(account_setup(options.services))},
          av1_available_(recorder::is_av1_available(recorder::probe_hardware_encoders())),
          config_(load_config(config_path(), av1_available_)) {
        publish_first_status();
        start_dashboard_server();
    }

    Result<void> setup_app(platform::SingleInstance& instance) {
        shared_.shell_ready = true;
        if (const Result<void> written = library::write_mode_filter_since(shared_.account.library); !written)
            log_line("録画モードの選別を初期化できません: {}", written.error());
        TRY(platform::intercept_exit_requests([this] { shared_.commands.send(Quit{}); }));
        TRY(platform::Thread::start("library", [this] { LibraryWorker(shared_).run(); })).detach();
        TRY(start_account_tasks(shared_));
        TRY(create_tray(shared_));
        TRY(create_main_window(shared_, dashboard_url()));
        spawn_account_refresh(shared_);
        TRY(start_update_loop(shared_));
        TRY(instance.listen([this](const Arguments& arguments) { on_second_instance(arguments); }));
        TRY(platform::Thread::start("controller", [this] { recording_controller(); })).detach();
        // Only `quorvine-dev` can run without a window, so the product never shows its token.
        if (shared_.options.windowless && server_) {
            fmt::print("{}\n", server_->dashboard_url());
            std::fflush(stdout);
        }
        return {};
    }

private:
    void publish_first_status() {
        const auto status = shared_.status.lock();
        status->av1_available = av1_available_;
        status->show_config(config_);
    }

    /// Recording goes on without it.
    void start_dashboard_server() {
        auto started = server::DashboardServer::start(new_library_backend(shared_, shared_.account.library),
                                                      std::make_shared<Bridge>(shared_));
        if (started)
            server_ = std::move(*started);
        else
            log_line("管理画面のサーバーを起動できません: {}", started.error());
    }

    std::optional<std::string> dashboard_url() const {
        return server_ ? std::optional(server_->dashboard_url()) : std::nullopt;
    }

    void on_second_instance(const Arguments& arguments) {
        if (asks_to_quit(arguments))
            shared_.commands.send(Quit{});
        else
            shared_.shell.post([this] { show_overview(shared_); });
    }

    ControllerHooks controller_hooks() {
        return {
            .engine = {.spawn = core::spawn_capture,
                       .captured_by = [this] { return account::captured_by_hook(shared_.account); }},
            .game_probe = [probe = core::GameProbe(
                               shared_.options.game_process)]() mutable { return probe.is_running(); },
        };
    }

    /// Every way out leads through the controller, so the process ends with it.
    [[noreturn]] void recording_controller() {
        try {
            Controller controller(shared_, {config_path(), config_}, detector::default_game_log_path(),
                                  controller_hooks());
            controller.run();
            shared_.shell.post([this] { shared_.shell.quit(); });
            std::this_thread::sleep_for(shell_quit_limit);
            platform::exit_process(0);
        } catch (const std::exception& exception) {
            log_line("thread controller failed: {}", exception.what());
            platform::exit_process(1);
        }
    }

    Shared shared_;
    bool av1_available_;
    /// As it was at the start. From then on the controller has it.
    AppConfig config_;
    std::optional<server::DashboardServer> server_;
};

[[noreturn]] void fail_to_start(const Error& error, platform::Shell* shell = nullptr) {
    const std::string text = fmt::format("アプリを起動できない: {}", error);
    log_line("{}", text);
    if (shell) {
        shell->show_error("Kivra", text);
        shell->quit();
    }
    platform::exit_process(1);
}

} // namespace

void run_application(const Options& options, const Arguments& arguments) {
    // The claim makes the data folder on a new profile, and the shell may make folders too, before the
    // status that tells of refused flushes exists: whatever they left unflushed is told with the rest.
    const std::size_t unflushed_folders_before = platform::unflushed_folder_count();
    // The claim comes first, so that a second instance touches none of the first one's files.
    const auto instance = platform::SingleInstance::claim({options.identifier, data_folder()}, arguments);
    if (!instance) {
        // A later start that fails, as one whose arguments the running instance may not take, has no
        // window to say so in and may have no console: the shell's dialog says it.
        const Result<std::unique_ptr<platform::Shell>> shell = open_shell(options);
        fail_to_start(instance.error(), shell ? shell->get() : nullptr);
    }
    if (!*instance || asks_to_quit(arguments))
        platform::exit_process(0);

    const Result<std::unique_ptr<platform::Shell>> opened = open_shell(options);
    if (!opened)
        fail_to_start(opened.error());
    platform::Shell& shell = **opened;

    Application application(options, shell, unflushed_folders_before);
    if (const Result<void> ready = application.setup_app(**instance); !ready)
        fail_to_start(ready.error(), &shell);
    shell.run();
    platform::exit_process(0);
}

} // namespace quorvine::desktop
