/*
 * Updates a running application from a local download host and checks what ends up on disk. Each
 * test starts a private copy of the program, waits until the dashboard offers version 99.0.0, then
 * orders the install. Success shows in three steps: the application exits with 0, its file holds
 * the package, and the package has run.
 */
#include "download_host/download_host.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"
#include "json/json.hpp"

namespace quorvine {
namespace {

using namespace test;

TEST(Updating, ASignedPackageReplacesTheProgramAndIsStarted) {
    const Profile profile;
    // The update overwrites the program it runs from, so a copy in the profile's folder takes the
    // loss and the built one stays whole for other tests.
    const Path program = profile.folder / "quorvine-dev";
    std::filesystem::copy_file(built_program("quorvine-dev"), program);
    // The package is a shell script that writes its arguments to a file named after itself,
    // quorvine-dev.started, which proves both that it ran and what it was given.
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
    // The new program runs on its own after the old one has exited, so its file may come late;
    // until then the text is empty. Finding --no-window in it shows that the arguments were handed
    // on.
    EXPECT_TRUE(eventually([&] {
        return platform::read_file(profile.folder / "quorvine-dev.started")
                   .value_or("")
                   .find("--no-window") != std::string::npos;
    }));
}

TEST(Updating, ALargePackageInstallsOnlyUnderItsGenuineSignature) {
    const Profile profile;
    const Path program = profile.folder / "quorvine-dev";
    std::filesystem::copy_file(built_program("quorvine-dev"), program);
    // A signature in the legacy form covers all of these megabytes, not a digest of them.
    const std::string package =
        "#!/bin/sh\necho \"$@\" > \"$0.started\"\nexit 0\n# " + std::string(4 * 1024 * 1024, 'p') + "\n";
    const auto host = must(standin::DownloadHost::start(profile.folder / "host"));
    host->publish("99.0.0", package, host->forge("Ed"));

    RunningApp app(profile,
                   {"--no-window", "--first-update-check-ms", "0", "--update-endpoint", host->manifest_url(),
                    "--update-public-key", host->public_key(), "--ca-file", to_utf8(host->ca_file())},
                   program);
    const DashboardClient dashboard(app);
    // The version is offered despite the forged signature, which is judged only once the install
    // is ordered.
    ASSERT_TRUE(eventually([&] { return dashboard.get("/api/desktop")["update"]["available"] == "99.0.0"; }));
    const Reply refused = dashboard.order({{"action", "install_update"}});
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(must(json::parse(refused.body))["error"],
              "新しい版をダウンロードできませんでした（署名が内容と一致しません）");
    // A refused install must not stay marked as running, and the program must still be the old
    // one.
    EXPECT_EQ(dashboard.get("/api/desktop")["update"]["installing"], false);
    EXPECT_NE(profile.folder.read("quorvine-dev"), package);

    // Version and package stay the same and only the signature changes, so the install below can
    // succeed for no other reason.
    host->publish("99.0.0", package, must(host->sign(package, standin::SignatureForm::Legacy)));
    EXPECT_EQ(dashboard.order({{"action", "check_update"}}).status, 200);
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
