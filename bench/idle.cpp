// What the application costs while the game sits in its menu.
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "desktop/options.hpp"
#include "platform/files.hpp"
#include "ratio.hpp"
#include "scratch/linux/open_files.hpp"
#include "scratch/linux/running_game.hpp"
#include "support/running_app.hpp"

#include <ctime>
#include <thread>

using namespace quorvine;

namespace {

constexpr std::chrono::seconds watched(20);

// Reads the CPU clock of another process, which covers all of its threads. The clock can no longer
// be had once the process is gone.
double cpu_seconds_of(pid_t process) {
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(process, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        throw std::runtime_error("the application has ended");
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// RssAnon leaves out pages backed by files, such as the program's code. The kernel's kB are 1,024
// bytes, so 30,000 kB come out as 30.72 MB.
double private_megabytes_of(pid_t process) {
    const std::string status = test::must(platform::read_file(fmt::format("/proc/{}/status", process)));
    const std::string_view rest = split_first(status, "RssAnon:").value().second;
    return parse_double(trim(split_first(rest, "kB").value().first)).value() * 1024 / 1e6;
}

} // namespace

int main() {
    const test::Profile profile;
    const standin::RunningGame game({"--menu", "inf", "--window", "none", "--tone", "none"},
                                    profile.environment, profile.game_process);
    // The idle cost hangs on this pause, so the product's own is passed explicitly.
    const std::string product_turn = std::to_string(desktop::Waits().turn.count());
    test::RunningApp app(profile, {"--no-window", "--turn-ms", product_turn});
    // Once the log is open the application has found the game, so its start is not counted as
    // idling.
    if (!test::eventually([&] { return standin::has_file_open(app.process(), profile.game_log()); }))
        return 1;

    const auto process = static_cast<pid_t>(app.process().id());
    const double before = cpu_seconds_of(process);
    std::this_thread::sleep_for(watched);
    // CPU time of 0.1 s within the 20 s watched gives 10 / 20, or 0.5 per cent.
    bench::report_ratio("idle, per cent of one core", 100 * (cpu_seconds_of(process) - before),
                        static_cast<double>(watched.count()), "under 0.5");
    bench::report_ratio("idle, private memory to 40 MB", private_megabytes_of(process), 40, "under 1");
    return app.quit();
}
