#include "base/numbers.hpp"
#include "base/text.hpp"
#include "library/backend/backend.hpp"
#include "library_matches.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "ratio.hpp"
#include "scratch/linux/background_program.hpp"
#include "server/fakes.hpp"
#include "server/server.hpp"

#include <functional>
#include <limits>
#include <list>
#include <thread>

using namespace quorvine;
using test::must;

namespace {

constexpr int match_count = 1000;
constexpr int stream_count = 8;

/// curl's and wrk's arguments for one address.
using Address = std::vector<std::string>;

// The options go in front, so the URL stays the last argument and any header stays just before it.
Address with_options(Address address, std::initializer_list<std::string> options) {
    address.insert(address.begin(), options);
    return address;
}

// With -f curl exits with an error on an HTTP status of 400 or above, so an error page is not
// timed as an answer. The --noproxy option keeps a proxy set in the environment out of the
// measurement.
std::string fetch(const Address& address, const std::string& output = "/dev/null") {
    return test::output_of("curl", with_options(address, {"-fsS", "--noproxy", "*", "-o", output}));
}

double seconds_to_fetch(const Address& address) {
    return bench::best_seconds(3, [&] { fetch(address); });
}

/// nginx cannot pick a port itself, so it takes one that a server of ours has just given up.
std::uint16_t free_port() {
    return must(server::DashboardServer::start(nullptr, nullptr)).identity().port;
}

// The relative paths resolve against the -p prefix, so nginx keeps its pid and temporary files in
// the scratch folder and serves that same folder. "daemon off" keeps it in the foreground, so the
// process that is started is nginx itself and not a parent that exits at once. The doubled braces
// are fmt's escapes for single ones.
platform::Command nginx_command(const test::ScratchFolder& root, std::uint16_t port) {
    const Path config = root.write(
        "nginx.conf",
        fmt::format(
            "daemon off; user root; worker_processes 2; pid nginx.pid; events {{}} http {{ sendfile on; "
            "access_log off; client_body_temp_path .; proxy_temp_path .; fastcgi_temp_path .; "
            "uwsgi_temp_path .; scgi_temp_path .; server {{ listen 127.0.0.1:{}; root .; }} }}",
            port));
    return {"/usr/sbin/nginx", {"-p", to_utf8(root.path()), "-e", "stderr", "-c", to_utf8(config)}};
}

// 1,024 writes of 1,048,576 bytes make exactly 1 GiB, which lets main take 1 / seconds as GiB/s: a
// fetch of 0.5 s is 2 GiB/s.
void write_gibibyte(const Path& path) {
    platform::File file = must(platform::File::open(path, platform::OpenMode::Replace));
    const std::string mebibyte(1 << 20, 'v');
    for (int written = 0; written < 1024; ++written)
        must(file.write(mebibyte));
}

/// A server of its own, whose first answer of /api/dashboard is always a full build.
struct DashboardOnly {
    // Declared before the server, so that it exists when the bridge is made from it and is
    // destroyed only after the server.
    test::CallLog calls;
    server::DashboardServer server;

    explicit DashboardOnly(const library::Library& store)
        : server(must(server::DashboardServer::start(std::make_shared<library::Backend>(store),
                                                     std::make_shared<test::FakeBridge>(calls)))) {}

    Address dashboard() const {
        return {"-H", fmt::format("Cookie: quorvine_token={}", server.identity().token.reveal()),
                fmt::format("http://127.0.0.1:{}/api/dashboard", server.identity().port)};
    }
};

// Each run starts a new server and times a single fetch, since a second fetch from the same server
// could be answered from its kept snapshot. Starting the server is outside the timed part.
double seconds_of_full_build(const library::Library& store) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        const DashboardOnly fresh(store);
        best = std::min(best, bench::best_seconds(1, [&] { fetch(fresh.dashboard()); }));
    }
    return best;
}

/// Polls the server as a dashboard left open polls it: unchanged, after one new recording, and for its CPU.
void report_polls(int matches) {
    test::ScratchLibrary fixture;
    bench::add_matches(fixture, 0, matches);
    fixture.sign_in(bench::player);
    const DashboardOnly open(fixture.store);
    const double full_build = seconds_of_full_build(fixture.store);
    // The files just written are too new to be trusted, so the answer is kept once they have aged.
    const auto poll_until_kept = [&] {
        // An answer in under a quarter of a full build counts as kept: if a build takes 0.4 s, one
        // below 0.1 s ends the wait.
        const auto quick = [&] {
            return bench::best_seconds(1, [&] { fetch(open.dashboard()); }) < full_build / 4;
        };
        if (!test::eventually(quick))
            throw std::runtime_error("the snapshot is never kept");
    };

    poll_until_kept();
    bench::report_ratio(fmt::format("an unchanged /api/dashboard of {} matches / a full build", matches),
                        seconds_to_fetch(open.dashboard()), full_build, "at most 0.02");

    double after_new_recording = std::numeric_limits<double>::infinity();
    // Each run adds one match after those already there, at 1000, 1001 and 1002 for a library of
    // 1,000, so that every timed request meets a library changed since the one before.
    for (int run = 0; run < 3; ++run) {
        bench::add_matches(fixture, matches + run, 1);
        after_new_recording =
            std::min(after_new_recording, bench::best_seconds(1, [&] { fetch(open.dashboard()); }));
    }
    bench::report_ratio(
        fmt::format("/api/dashboard after one new recording, {} matches / a full build", matches),
        after_new_recording, full_build, "none; for the reader");

    // The matches just added changed the library, so the answer must be kept again before the CPU
    // is read; otherwise rebuilds would count as idle polls.
    poll_until_kept();
    const double cpu_before = bench::process_cpu_seconds();
    for (int polled = 0; polled < bench::polls_in_two_minutes; ++polled)
        fetch(open.dashboard());
    bench::report_idle_polls(matches, bench::process_cpu_seconds() - cpu_before);
}

// VmHWM is the peak resident size in kB. std::stod skips the blanks before the number and stops at
// the unit, so "204800 kB" gives 200 MiB.
double peak_memory_mib() {
    const std::string status = must(platform::read_file("/proc/self/status"));
    return std::stod(std::string(split_first(status, "VmHWM:").value().second)) / 1024;
}

/// The 99th percentile in milliseconds, while each of the `load` requests is made over and over.
double slow_latency_ms(const Address& address, const std::vector<std::function<void()>>& load,
                       const Path& script) {
    // One thread for each request in `load`, held by reference, so `load` must outlive them. The
    // jthread destructors stop and join them even when wrk fails, and no load runs on into the
    // next measurement.
    std::list<std::jthread> clients;
    for (const std::function<void()>& other : load)
        clients.emplace_back([&other](const std::stop_token& stop) {
            while (!stop.stop_requested())
                other();
        });
    const std::string report =
        test::output_of("wrk", with_options(address, {"-t1", "-c1", "-d5s", "-s", to_utf8(script)}));
    // All are asked to stop before the first is joined, so they finish their last requests side by
    // side instead of one after another.
    for (std::jthread& client : clients)
        client.request_stop();
    // wrk's script reports microseconds, so "p99=1250" becomes 1.25 ms.
    return parse_double(trim(split_last(report, "p99=").value().second)).value() / 1000;
}

// Prints the best of three passes in seconds. The list of files is made before the clock starts,
// so only reading and parsing count. String returns a file's path as it is, where walk would
// descend into a folder. With node -e the first argument is argv[1], as no script's path comes
// before it.
constexpr const char* read_and_parse_in_node = R"(
    const fs = require("fs");
    const walk = (folder) => fs.readdirSync(folder, { withFileTypes: true })
        .flatMap((entry) => (entry.isDirectory() ? walk : String)(folder + "/" + entry.name));
    const files = walk(process.argv[1]).filter((file) => file.endsWith(".json"));
    console.log(Math.min(...[1, 2, 3].map(() => {
        const start = performance.now();
        files.map((file) => JSON.parse(fs.readFileSync(file, "utf8")));
        return (performance.now() - start) / 1000;
    })));)";

} // namespace

int main() {
    test::ScratchLibrary fixture;
    bench::add_matches(fixture, 0, match_count);
    fixture.sign_in(bench::player);
    // Both servers stream this one file, ours as the video of recording-0 and nginx by its path.
    write_gibibyte(fixture.scratch / "videos/recording-0.mp4");
    fixture.scratch.write("small.json", "{}");
    const Path script = fixture.scratch.write(
        "p99.lua", R"(done = function(_, latency) print("p99=" .. latency:percentile(99)) end)");

    test::CallLog calls;
    const auto server = must(server::DashboardServer::start(std::make_shared<library::Backend>(fixture.store),
                                                            std::make_shared<test::FakeBridge>(calls)));
    const auto ours = [&](std::string_view path) -> Address {
        return {"-H", fmt::format("Cookie: quorvine_token={}", server.identity().token.reveal()),
                fmt::format("http://127.0.0.1:{}{}", server.identity().port, path)};
    };
    const std::uint16_t port = free_port();
    const standin::BackgroundProgram nginx(nginx_command(fixture.scratch, port));
    const Address their_video = {fmt::format("http://127.0.0.1:{}/videos/recording-0.mp4", port)};
    const Address their_file = {fmt::format("http://127.0.0.1:{}/small.json", port)};
    // Until nginx listens, refused connections are expected, so this runs as a plain command whose
    // failure is only looked at, not through fetch.
    const platform::Command probe{"curl", with_options(their_file, {"-fs", "--noproxy", "*"})};
    if (!test::eventually([&] { return must(platform::run_command(probe)).succeeded(); }))
        return 1;

    const Address our_video = ours("/video/recording-0");
    const double memory_before = peak_memory_mib();
    bench::report_ratio("GiB/s of streaming a 1 GiB video / nginx", 1 / seconds_to_fetch(our_video),
                        1 / seconds_to_fetch(their_video), "at least 0.6");
    // A peak never falls, so a ratio near 1 shows that streaming did not hold the 1,024 MiB video
    // in memory.
    bench::report_ratio("peak MiB after streaming / before", peak_memory_mib(), memory_before, "about 1");

    const auto fetching = [](Address address) { return [address] { fetch(address); }; };
    std::vector<std::function<void()>> load(stream_count, fetching(our_video));
    // The braces hold a count and a value, as in the line above: an int cannot become a
    // std::function, so this makes eight copies of one request and not a list of two.
    const double their_latency = slow_latency_ms(their_file, {stream_count, fetching(their_video)}, script);
    bench::report_ratio("p99 ms of /api/desktop beside 8 streams / nginx",
                        slow_latency_ms(ours("/api/desktop"), load, script), their_latency, "at most 3");
    // A changed rank history makes each answer a build of its own.
    const Path rank_history =
        library::account_rank_history_path(fixture.user_dir(bench::player).dir, bench::player.puuid);
    // This makes a ninth client beside the eight streams. The counter lives in the lambda, and as
    // only one thread calls it, it needs no lock.
    load.push_back([&, changes = 0]() mutable {
        fixture.put(rank_history, fmt::format(R"({{"tried_at":"{}","points":[]}})", ++changes));
        fetch(ours("/api/dashboard"));
    });
    bench::report_ratio("the same during dashboard builds / nginx",
                        slow_latency_ms(ours("/api/desktop"), load, script), their_latency,
                        "far below a build");

    fetch(ours("/api/dashboard"), to_utf8(fixture.scratch / "dashboard"));
    // A build that left matches out would be quicker, so the count is checked before its time is
    // compared.
    if (must(json::parse(fixture.scratch.read("dashboard")))["matches"].items().size() != match_count)
        throw std::runtime_error("the dashboard lacks matches");
    const std::string node_seconds =
        test::output_of("node", {"-e", read_and_parse_in_node, to_utf8(fixture.store.root)});
    bench::report_ratio(
        "a full build of /api/dashboard over 1,000 matches / Node reading and parsing the files",
        seconds_of_full_build(fixture.store), std::stod(node_seconds), "at most 2");
    report_polls(1000);
    report_polls(5000);
}
