/*
 * Drives the updater against a local host that publishes a manifest, a package and its signature.
 * A check reads the manifest and remembers a higher version in the status; an install then
 * downloads the package, verifies it and hands it over if the caller's condition allows it. In
 * place of a real installation the fixture records the packages handed over, so the tests can tell
 * a refusal from an install. They also cover failed checks, unreadable keys and a build without
 * update settings.
 */
#include "base/encoding.hpp"
#include "download_host/download_host.hpp"
#include "support/testing.hpp"
#include "tools/updater.hpp"

namespace quorvine::tools {
namespace {

using standin::DownloadHost;
using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::StartsWith;

class UpdaterTest : public testing::Test {
protected:
    void publish(const std::string& version) {
        host->publish(version, "package", must(host->sign("package")));
    }

    test::ScratchFolder folder;
    std::unique_ptr<DownloadHost> host = must(DownloadHost::start(folder / "host"));
    // The updater reaches this through a lambda that looks it up at every call, so a test can
    // replace it after the updater is built.
    std::function<bool()> may_install = [] { return true; };
    std::vector<std::string> installed;
    Updater updater{{host->manifest_url(), host->public_key(), host->ca_file()},
                    "0.1.11",
                    {[this] { return may_install(); },
                     [this](std::string_view package) {
                         installed.emplace_back(package);
                         return Result<void>();
                     }}};
};

TEST_F(UpdaterTest, OffersAndInstallsOnlyAHigherVersion) {
    // The same version, a lower one and a pre-release of the same version; 0.1.9 would win over
    // 0.1.11 if the parts were compared as text.
    for (const char* version : {"0.1.11", "0.1.9", "0.1.11-rc.1"}) {
        publish(version);
        must(updater.update_check_once());
        EXPECT_FALSE(updater.status().available) << version;
        EXPECT_EQ(error_of(updater.install_update()), "新しい版が見つかっていません。");
    }
    publish("v0.2.0");
    must(updater.update_check_once());
    // The leading "v" of the published version is gone in the status.
    EXPECT_EQ(updater.status().available, "0.2.0");
    EXPECT_EQ(updater.status().notes, "不具合を修正しました。");
    must(updater.install_update());
    EXPECT_THAT(installed, ElementsAre("package"));
    EXPECT_TRUE(updater.status().installing);
}

TEST_F(UpdaterTest, InstallsNothingThatOurKeyDidNotSign) {
    const std::string genuine = must(host->sign("package"));
    const std::string foreign = must(must(DownloadHost::start(folder / "other"))->sign("package"));
    // One letter of the content changed under a genuine signature, the right content signed with
    // another host's key, and no signature at all. Each must give its own reason.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"packagE", genuine, "署名が内容と一致しません"},
        {"package", foreign, "別の鍵で署名されています"},
        {"package", "", "署名を読めません"},
    };
    for (const auto& [package, signature, reason] : cases) {
        host->publish("1.0.0", package, signature);
        // Checks again in each round, after the version was published with that round's package
        // and signature.
        must(updater.update_check_once());
        EXPECT_EQ(error_of(updater.install_update()),
                  "新しい版をダウンロードできませんでした（" + reason + "）");
        EXPECT_FALSE(updater.status().installing);
    }
    EXPECT_TRUE(installed.empty());
}

TEST_F(UpdaterTest, WaitsForTheGameAndKeepsTheUpdate) {
    publish("1.0.0");
    must(updater.update_check_once());
    // The game starts during the download, and is still running at the second attempt.
    may_install = [asked = 0]() mutable { return ++asked == 1; };
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THAT(error_of(updater.install_update()),
                    StartsWith("VALORANT の起動中・録画中は更新できません。"));
    EXPECT_TRUE(installed.empty());

    may_install = [] { return true; };
    // There was no new check, so this works only because the refused attempts kept the version
    // they had found.
    must(updater.install_update());
}

TEST_F(UpdaterTest, AFailedCheckKeepsWhatAnEarlierOneFound) {
    publish("1.0.0");
    must(updater.update_check_once());
    // A server error, a body that is not JSON, a version that cannot be parsed, and a higher
    // version that offers no package for any platform.
    const standin::Response answers[] = {
        {.status = 500},
        {.body = "<html>"},
        {.body = R"({"version": "two", "platforms": {}})"},
        {.body = R"({"version": "2.0.0", "platforms": {}})"},
    };
    for (const standin::Response& answer : answers) {
        host->serve("/update/latest.json", answer);
        EXPECT_THAT(error_of(updater.update_check_once()), StartsWith("新しい版を確かめられませんでした（"));
        EXPECT_FALSE(updater.status().checking);
        EXPECT_TRUE(updater.status().error);
    }
    // The last answer named 2.0.0, but without a package it must not displace the version found
    // before; the package of 1.0.0 is still served.
    EXPECT_EQ(updater.status().available, "1.0.0");
    must(updater.install_update());
}

TEST_F(UpdaterTest, AKeyThatCannotBeReadFailsEveryCheck) {
    publish("1.0.0");
    const std::string file = base64_decode(host->public_key()).value();
    const std::string comment = file.substr(0, file.find('\n') + 1);
    // The second line holds 56 base64 characters, which are 42 bytes: 2 for the algorithm, 8 for
    // the key's id and 32 for the key.
    const std::string id = base64_decode(file.substr(comment.size(), 56)).value().substr(2, 8);
    const auto key_file = [&](std::string_view packet) {
        return base64_encode(comment + base64_encode(packet) + "\n");
    };
    // y = 2 gives no point of the curve.
    const std::string off_the_curve = "\x02" + std::string(31, '\0');
    // In turn: no base64, no key line, a key one byte short, an unknown algorithm, and a
    // full-length key that is no point. The last three carry the genuine id, so the id cannot be
    // what is refused.
    const std::string keys[] = {
        "not base64",
        base64_encode("untrusted comment: only one line\n"),
        key_file("Ed" + id + std::string(31, 'k')),
        key_file("Ex" + id + std::string(32, 'k')),
        key_file("Ed" + id + off_the_curve),
    };
    for (const std::string& key : keys) {
        // The install function is left empty, since without a version found it is not reached.
        Updater broken({host->manifest_url(), key, host->ca_file()}, "0.1.11", {[] { return true; }, {}});
        EXPECT_TRUE(broken.status().enabled);
        EXPECT_EQ(error_of(broken.update_check_once()),
                  "新しい版を確かめられませんでした（更新の公開鍵を読めません）");
        EXPECT_EQ(broken.status().error, "新しい版を確かめられませんでした（更新の公開鍵を読めません）");
        // A failed check still counts as made, so its time is set although no version is.
        EXPECT_TRUE(broken.status().checked_at && !broken.status().available);
        EXPECT_EQ(error_of(broken.install_update()), "新しい版が見つかっていません。");
    }
}

TEST(Updater, IsOffWithoutAnEndpointAndAKey) {
    // The endpoint alone is not enough: with no public key the updater stays off and a check is
    // refused.
    Updater updater({.endpoint = "https://127.0.0.1/update/latest.json"}, "0.1.11", {});
    EXPECT_FALSE(updater.status().enabled);
    EXPECT_EQ(error_of(updater.update_check_once()), "このビルドは更新を確かめません。");
}

} // namespace
} // namespace quorvine::tools
