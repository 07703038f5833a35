#include "crash/linux/crash_mount.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::FlushFaults;

// A disk that reports a write error at the flush may have dropped the new settings already: the old ones
// stay, in the file and in force, and the dashboard hears why in its own words.
TEST(RefusedSettings, AreAnsweredWithTheErrorAndKeepTheOldOnes) {
    const CrashMount crash(FlushFaults{.kind = FlushFaults::Kind::FilesFail});
    const Profile profile(crash.mount());
    profile.write_config({{"storage_limit_gb", 40}});
    crash.barrier();

    RunningApp app(profile);
    const DashboardClient dashboard(app);
    const Reply reply = dashboard.order({{"action", "set_storage_limit"}, {"gb", 50}});
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body,
              fmt::format(R"({{"error":"上限を保存できません: {}"}})", platform::content_refused));
    EXPECT_EQ(dashboard.get("/api/desktop")["recording"]["storage"]["limit_gb"], 40);
    EXPECT_EQ(app.quit(), 0);

    const json::Value saved =
        json::parse(platform::read_file(profile.config_file()).value_or("")).value_or(json::Value());
    EXPECT_EQ(saved["storage_limit_gb"], 40);
    EXPECT_FALSE(platform::path_exists(with_extension(profile.config_file(), "json.tmp")));
}

} // namespace
} // namespace quorvine::test
