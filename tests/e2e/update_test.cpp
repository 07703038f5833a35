#include "download_host/download_host.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"

namespace quorvine {
namespace {

using namespace test;

TEST(Updating, ASignedPackageReplacesTheProgramAndIsStarted) {
    const Profile profile;
    const Path program = profile.folder / "quorvine-dev";
    std::filesystem::copy_file(built_program("quorvine-dev"), program);
    const std::string package = "#!/bin/sh\necho \"$@\" > \"$0.started\"\n";
    const auto host = must(standin::DownloadHost::start(profile.folder / "host"));
    host->publish("99.0.0", package, must(host->sign(package)));

    RunningApp app(profile,
                   {"--no-window", "--first-update-check-ms", "0", "--update-endpoint", host->manifest_url(),
                    "--update-public-key", host->public_key(), "--ca-file", to_utf8(host->ca_file())},
                   program);
    const DashboardClient dashboard(app);
    ASSERT_TRUE(eventually([&] { return dashboard.get("/api/desktop")["update"]["available"] == "99.0.0"; }));

    try {
        dashboard.order({{"action", "install_update"}});
    } catch (const std::runtime_error&) {
        // The application may be gone before its answer is.
    }
    EXPECT_EQ(app.wait_for_exit(), 0);
    EXPECT_EQ(profile.folder.read("quorvine-dev"), package);
    EXPECT_TRUE(eventually([&] {
        return platform::read_file(profile.folder / "quorvine-dev.started")
                   .value_or("")
                   .find("--no-window") != std::string::npos;
    }));
}

} // namespace
} // namespace quorvine
