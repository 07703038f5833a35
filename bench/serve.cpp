#include "base/numbers.hpp"
#include "base/text.hpp"
#include "full_match.hpp"
#include "library/backend/backend.hpp"
#include "library/scratch_library.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "ratio.hpp"
#include "scratch/linux/background_program.hpp"
#include "server/fakes.hpp"
#include "server/server.hpp"

#include <list>
#include <thread>

using namespace quorvine;
using test::must;

namespace {

constexpr int match_count = 1000;
constexpr int stream_count = 8;

/// curl's and wrk's arguments for one address.
using Address = std::vector<std::string>;

Address with_options(Address address, std::initializer_list<std::string> options) {
    address.insert(address.begin(), options);
    return address;
}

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

void write_gibibyte(const Path& path) {
    platform::File file = must(platform::File::open(path, platform::OpenMode::Replace));
    const std::string mebibyte(1 << 20, 'v');
    for (int written = 0; written < 1024; ++written)
        must(file.write(mebibyte));
}

/// Every match has a verified recording and match data.
void add_matches(const test::ScratchLibrary& fixture) {
    records::AttributionFile attributions =
        must(library::read_attribution_file(fixture.user_dir(test::alice)));
    records::OwnersFile owners = must(library::read_owners_file(fixture.store.community_dir));
    records::MatchData match = bench::full_match();
    const test::Player player{test::alice.user_id, bench::puuid(0)};
    for (int index = 0; index < match_count; ++index) {
        const std::string id = fmt::format("recording-{}", index);
        match.match_id = fmt::format("{:08x}-0000-4000-8000-000000000000", index);
        match.game_start = 1'700'000'000 + index * 3600;
        fixture.add_recording(id);
        fixture.add_match_data(player, match);
        attributions.entries[id] = test::verified_entry(id, player.puuid, match.match_id);
        library::claim_recording_owner(owners, id, player.user_id);
    }
    must(library::save_attribution_file(fixture.user_dir(player), attributions));
    must(library::save_owners_file(fixture.store.community_dir, owners));
}

double peak_memory_mib() {
    const std::string status = must(platform::read_file("/proc/self/status"));
    return std::stod(std::string(split_first(status, "VmHWM:").value().second)) / 1024;
}

/// The 99th percentile in milliseconds, while each of the `load` addresses is fetched over and over.
double slow_latency_ms(const Address& address, const std::vector<Address>& load, const Path& script) {
    std::list<std::jthread> clients;
    for (const Address& other : load)
        clients.emplace_back([&other](const std::stop_token& stop) {
            while (!stop.stop_requested())
                fetch(other);
        });
    const std::string report =
        test::output_of("wrk", with_options(address, {"-t1", "-c1", "-d5s", "-s", to_utf8(script)}));
    for (std::jthread& client : clients)
        client.request_stop();
    return parse_double(trim(split_last(report, "p99=").value().second)).value() / 1000;
}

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
    add_matches(fixture);
    fixture.sign_in({test::alice.user_id, bench::puuid(0)});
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
    const platform::Command probe{"curl", with_options(their_file, {"-fs", "--noproxy", "*"})};
    if (!test::eventually([&] { return must(platform::run_command(probe)).succeeded(); }))
        return 1;

    const Address our_video = ours("/video/recording-0");
    const double memory_before = peak_memory_mib();
    bench::report_ratio("GiB/s of streaming a 1 GiB video / nginx", 1 / seconds_to_fetch(our_video),
                        1 / seconds_to_fetch(their_video), "at least 0.6");
    bench::report_ratio("peak MiB after streaming / before", peak_memory_mib(), memory_before, "about 1");

    std::vector<Address> load(stream_count, our_video);
    const double their_latency = slow_latency_ms(their_file, {stream_count, their_video}, script);
    bench::report_ratio("p99 ms of /api/desktop beside 8 streams / nginx",
                        slow_latency_ms(ours("/api/desktop"), load, script), their_latency, "at most 3");
    load.push_back(ours("/api/dashboard"));
    bench::report_ratio("the same during dashboard builds / nginx",
                        slow_latency_ms(ours("/api/desktop"), load, script), their_latency,
                        "far below a build");

    fetch(ours("/api/dashboard"), to_utf8(fixture.scratch / "dashboard"));
    if (must(json::parse(fixture.scratch.read("dashboard")))["matches"].items().size() != match_count)
        throw std::runtime_error("the dashboard lacks matches");
    const std::string node_seconds =
        test::output_of("node", {"-e", read_and_parse_in_node, to_utf8(fixture.store.root)});
    bench::report_ratio("/api/dashboard over 1,000 matches / Node reading and parsing the files",
                        seconds_to_fetch(ours("/api/dashboard")), std::stod(node_seconds), "at most 2");
}
