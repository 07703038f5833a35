#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/child.hpp"
#include "platform/self_update.hpp"
#include "support/testing.hpp"

#include <algorithm>

// This installs for the current user, which in the tests is that of a Wine prefix of their own.
namespace quorvine {
namespace {

using test::eventually;
using test::must;

std::optional<std::uint32_t> running_application() {
    const std::vector<platform::ProcessEntry> processes = must(platform::list_processes());
    const auto found = std::ranges::find(processes, "quorvine.exe", &platform::ProcessEntry::name);
    return found == processes.end() ? std::nullopt : std::optional(found->id);
}

TEST(Installer, InstallsUpgradesARunningCopyAndUninstalls) {
    const Path setup = test::built_program("quorvine-setup");
    const Path folder = platform::local_data_folder() / "Programs/quorvine";
    const Path shortcut = platform::roaming_data_folder() / "Microsoft/Windows/Start Menu/Programs/Kivra.lnk";
    const Path record = platform::local_data_folder() / "quorvine/library/matches/kept.json";
    const std::string built = must(platform::read_file(test::built_program("quorvine")));
    must(platform::create_folders(record.parent_path()));
    must(platform::write_file(record, "{}"));

    test::output_of(setup, {"/S"});
    EXPECT_TRUE(platform::is_file(shortcut));
    // Bytes behind its end make the installed program an "old version" that still runs.
    must(platform::write_file(folder / "quorvine.exe", "old", platform::OpenMode::Append));
    platform::Child old_version = must(platform::Child::start({folder / "quorvine.exe"}));
    ASSERT_TRUE(eventually([] { return platform::is_folder(platform::home_folder() / "Videos/quorvine"); }));

    must(platform::start_self_update(must(platform::read_file(setup))));
    EXPECT_EQ(old_version.wait_for(std::chrono::seconds(120)), 0);
    ASSERT_TRUE(eventually([&] { return platform::read_file(folder / "quorvine.exe").ok() == built; }));
    ASSERT_TRUE(eventually([] { return running_application().has_value(); }));

    test::output_of(folder / "uninstall.exe", {"/S"});
    EXPECT_TRUE(eventually([&] { return !platform::path_exists(folder) && !platform::path_exists(shortcut); }));
    EXPECT_FALSE(running_application());
    EXPECT_TRUE(platform::is_file(record));
    must(platform::remove_empty_folder(platform::home_folder() / "Videos/quorvine"));
}

} // namespace
} // namespace quorvine
