#include "platform/child.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/self_update.hpp"
#include "platform/windows/win32.hpp"
#include "support/testing.hpp"
#include "support/windows/registered_runtime.hpp"
#include "support/windows/system_features.hpp"
#include "json/json.hpp"

#include <algorithm>

// This installs for the current user, which in the tests under Wine is that of a prefix of their own.
namespace quorvine {
namespace {

using test::eventually;
using test::must;

bool is_running(std::string_view program) {
    const std::vector<platform::ProcessEntry> processes = must(platform::list_processes());
    return std::ranges::find(processes, program, &platform::ProcessEntry::name) != processes.end();
}

TEST(Installer, InstallsUpgradesARunningCopyAndUninstalls) {
    // Where a real runtime is installed its registration is left alone, and the program uses it.
    std::optional<test::RegisteredRuntime> runtime;
    if (!test::branch_on("webview2", test::webview2_runtime()))
        runtime.emplace();
    const test::ScratchFolder recordings;
    const Path setup = test::built_program("quorvine-setup");
    const Path folder = platform::local_data_folder() / "Programs/quorvine";
    const Path shortcut = platform::roaming_data_folder() / "Microsoft/Windows/Start Menu/Programs/Kivra.lnk";
    const Path config = platform::roaming_data_folder() / "quorvine/config.json";
    const Path record = platform::local_data_folder() / "quorvine/library/matches/kept.json";
    const Path save_dir = recordings / "Kivra";
    const std::string built = must(platform::read_file(test::built_program("quorvine")));
    must(platform::create_folders(config.parent_path()));
    must(platform::write_file(config,
                              json::to_compact(json::Value(json::Object{{"save_dir", to_utf8(save_dir)}}))));
    must(platform::create_folders(record.parent_path()));
    must(platform::write_file(record, "{}"));

    test::output_of(setup, {"/S"});
    EXPECT_TRUE(platform::is_file(shortcut));
    // Bytes behind its end make the installed program an "old version" that still runs.
    must(platform::write_file(folder / "quorvine.exe", "old", platform::OpenMode::Append));
    platform::Child old_version = must(platform::Child::start({folder / "quorvine.exe"}));
    // The save folder is prepared once the program listens for a second instance, and so for "--quit".
    ASSERT_TRUE(eventually([&] { return platform::is_folder(save_dir); }));

    must(platform::start_self_update(must(platform::read_file(setup))));
    EXPECT_EQ(old_version.wait_for(std::chrono::seconds(120)), 0);
    ASSERT_TRUE(eventually([&] { return platform::read_file(folder / "quorvine.exe").ok() == built; }));
    // The update has ended only with its installer, whose working folder is the installation folder: until
    // then that cannot be removed.
    ASSERT_TRUE(eventually([] { return is_running("quorvine.exe") && !is_running("quorvine-setup.exe"); }));

    test::output_of(folder / "uninstall.exe", {"/S"});
    EXPECT_TRUE(
        eventually([&] { return !platform::path_exists(folder) && !platform::path_exists(shortcut); }));
    EXPECT_FALSE(is_running("quorvine.exe"));
    EXPECT_TRUE(platform::is_folder(save_dir));
    EXPECT_TRUE(platform::is_file(record));
    EXPECT_TRUE(platform::is_file(config));
    must(platform::remove_file(config));
}

} // namespace
} // namespace quorvine
