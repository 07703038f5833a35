/*
 * Installs a small FFmpeg archive from a local HTTPS host and checks what ensure_tool leaves on
 * disk, which steps it reports and in which order it flushes. An installation goes through a
 * download folder, is checked by the digests of archive and executable, moves to its final folder
 * and is marked there last. The tests change the source, the host's answers or the installed files
 * between fetches, since every fetch reads the fixture's current state. That covers refusals,
 * cancelling, folders without a marker and the use of such a folder when the download fails.
 */
#include "base/digest.hpp"
#include "download_host/download_host.hpp"
#include "platform/files.hpp"
#include "support/linux/file_call_trace.hpp"
#include "support/testing.hpp"
#include "tools/tool_fetcher.hpp"

namespace quorvine::tools {
namespace {

using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::StartsWith;

class FetcherTest : public testing::Test {
protected:
    FetcherTest() {
        work.write("content/ffmpeg", "program");
        work.write("content/LICENSE", "");
        // With -a, bsdtar chooses the zip format from the name of the output file.
        test::output_of("bsdtar", {"-caf", to_utf8(work / "tool.zip"), "-C", to_utf8(work / "content"),
                                   "ffmpeg", "LICENSE"});
        offer(work.read("tool.zip"));
    }

    void offer(const std::string& archive, standin::Delivery delivery = standin::Delivery::Whole) {
        host->serve("/tools/ffmpeg-8.1.3-lgpl.zip", {.body = archive, .delivery = delivery});
        // The archive digest follows whatever is served, so even a body that is no archive passes
        // that check and fails only later; the executable's digest stays that of "program".
        source.ffmpeg = {sha256_hex(archive), sha256_hex("program")};
    }

    Result<bool> fetch(const CancelCheck& stop = never_cancelled) {
        // Cleared first, so that the steps are those of this fetch alone.
        steps.clear();
        return ensure_tool(ffmpeg_tool(base.path(), source), stop,
                           [&](ToolStep step) { steps.push_back(step); });
    }

    void expect_refusal(const std::string& beginning) {
        EXPECT_THAT(error_of(fetch()), StartsWith(beginning));
        expect_nothing_left();
    }

    void expect_nothing_left() {
        EXPECT_TRUE(base.files().empty());
        // The list above names files only, so an empty download folder would go unnoticed without
        // this check.
        EXPECT_FALSE(platform::path_exists(base / "tools/.ffmpeg-download"));
    }

    /// What the last fetch said that it was doing, in order.
    std::vector<ToolStep> steps;
    test::ScratchFolder work;
    // Kept apart from the work folder, so that its list of files shows just what the fetcher left.
    test::ScratchFolder base;
    std::unique_ptr<standin::DownloadHost> host = must(standin::DownloadHost::start(work / "host"));
    // Built from the running host, so it has to be declared after it; the constructor then adds
    // the digests through offer().
    ToolSource source{.host = host->url(), .ca_file = host->ca_file()};
};

TEST_F(FetcherTest, InstallsAVerifiedToolOnce) {
    // Remains of an interrupted download must neither hinder the new one nor end up in the
    // installed folder.
    base.write("tools/.ffmpeg-download/files/left-by-a-crash", "");
    EXPECT_TRUE(must(fetch()));
    EXPECT_THAT(base.files(),
                ElementsAre("tools/ffmpeg-8.1.3-lgpl/.installed", "tools/ffmpeg-8.1.3-lgpl/LICENSE",
                            "tools/ffmpeg-8.1.3-lgpl/ffmpeg"));
    EXPECT_THAT(steps, ElementsAre(ToolStep::Fetching));

    // Without an address or digests nothing could be fetched, so success without a reported step
    // shows that the marked folder is enough.
    source = {};
    EXPECT_TRUE(must(fetch()));
    EXPECT_THAT(steps, testing::IsEmpty());
}

// Most faults are added on top of the one before, so each message also shows the order of the
// checks: missing digests come before the download, the download before the archive's digest, and
// that before the executable's.
TEST_F(FetcherTest, LeavesNothingOfWhatItCannotTrust) {
    source.ffmpeg.executable = sha256_hex("another");
    expect_refusal("展開した FFmpeg の中身が違います");
    source.ffmpeg.archive = sha256_hex("another");
    expect_refusal("取ってきた FFmpeg の中身が違います");
    // Its digest fits, so this body gets as far as bsdtar, which cannot read it.
    offer("no archive at all");
    expect_refusal("FFmpeg を用意できませんでした（bsdtar exit code: 1: ");
    // Without the host's own certificate authority curl cannot verify the connection, which is its
    // exit code 60.
    source.ca_file.clear();
    expect_refusal("FFmpeg を用意できませんでした（curl exit code: 60: ");
    source.ffmpeg = {};
    expect_refusal("このビルドには FFmpeg の取得先が設定されていません");
}

TEST_F(FetcherTest, StopsInTheMiddleOfADownload) {
    offer(work.read("tool.zip"), standin::Delivery::Stalled);
    // The second question answers yes, while the host holds back the rest of the archive.
    // Cancelling is a result of false and not an error.
    EXPECT_FALSE(must(fetch([asked = 0]() mutable { return ++asked > 1; })));
    expect_nothing_left();
}

TEST_F(FetcherTest, FetchesAgainAToolThatACutLeftWithoutItsMarker) {
    EXPECT_TRUE(must(fetch()));
    // What a power cut can leave: the folder under its final name, its content and the marker not written.
    base.write("tools/ffmpeg-8.1.3-lgpl/ffmpeg", "");
    // Without the marker the folder counts as unfinished, although the executable is there under
    // its final name.
    must(platform::remove_file(base / "tools/ffmpeg-8.1.3-lgpl/.installed"));
    EXPECT_TRUE(must(fetch()));
    EXPECT_EQ(base.read("tools/ffmpeg-8.1.3-lgpl/ffmpeg"), "program");
    EXPECT_TRUE(platform::is_file(base / "tools/ffmpeg-8.1.3-lgpl/.installed"));

    // With nowhere to fetch it from, what is there is used.
    must(platform::remove_file(base / "tools/ffmpeg-8.1.3-lgpl/.installed"));
    source = {};
    EXPECT_TRUE(must(fetch()));
}

// An earlier version installed its tools without the marker, and a cut can leave a damaged file beside the
// right executable: while the host serves the tool, such a folder is fetched again whole. When the fetch
// fails, whether or not a host answered, the executable's digest is all there is to go on, and such a tool
// must still serve.
TEST_F(FetcherTest, TakesAToolLeftWithoutAMarkerOnItsExecutableWheneverItsFetchFails) {
    const Path folder = base / "tools/ffmpeg-8.1.3-lgpl";
    // Builds the folder anew each time with no marker and a wrong LICENSE, so that a test can tell
    // a folder that was replaced from one that was kept.
    const auto leave = [&](const std::string& executable) {
        platform::remove_tree(folder).ignore();
        base.write("tools/ffmpeg-8.1.3-lgpl/ffmpeg", executable);
        base.write("tools/ffmpeg-8.1.3-lgpl/LICENSE", "damaged");
    };
    leave("program");
    EXPECT_TRUE(must(fetch()));
    EXPECT_THAT(steps, ElementsAre(ToolStep::Fetching));
    // The empty LICENSE of the archive is back, so the folder was replaced although its executable
    // was already right.
    EXPECT_EQ(base.read("tools/ffmpeg-8.1.3-lgpl/LICENSE"), "");
    EXPECT_EQ(base.read("tools/ffmpeg-8.1.3-lgpl/.installed"), sha256_hex("program"));

    const std::string archive = work.read("tool.zip");
    // The entry without a host comes last because it cannot be undone: the repair after each round
    // needs a host to talk to.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a refusal", [&] { host->serve("/tools/ffmpeg-8.1.3-lgpl.zip", {.status = 503}); }},
        {"a missing archive", [&] { host->serve("/tools/ffmpeg-8.1.3-lgpl.zip", {.status = 404}); }},
        {"an empty reply", [&] { offer(archive, standin::Delivery::Dropped); }},
        {"a cut-off reply", [&] { offer(archive, standin::Delivery::CutOff); }},
        {"another archive", [&] { host->serve("/tools/ffmpeg-8.1.3-lgpl.zip", {.body = "other"}); }},
        {"a certificate that does not fit", [&] { source.ca_file.clear(); }},
        {"no host at all", [&] { host.reset(); }},
    };
    for (const auto& [failure, make] : failures) {
        SCOPED_TRACE(failure);
        make();
        leave("program");
        // Started after the folder is laid out, so that the test's own writes are not among the
        // recorded calls.
        test::FileCallTrace trace;
        EXPECT_TRUE(must(fetch()));
        const std::vector<test::FileCall> calls = trace.stop();
        EXPECT_THAT(steps, ElementsAre(ToolStep::Fetching, ToolStep::Checking));
        EXPECT_EQ(base.read("tools/ffmpeg-8.1.3-lgpl/.installed"), sha256_hex("program"));
        // Still the damaged file, which shows that the folder was accepted as it was and not
        // fetched again.
        EXPECT_EQ(base.read("tools/ffmpeg-8.1.3-lgpl/LICENSE"), "damaged");
        EXPECT_FALSE(platform::path_exists(base / "tools/.ffmpeg-download"));
        // The executable and its folder are flushed before the marker takes its name; the other
        // way round, a power cut could leave a marker beside content that never reached the disk.
        EXPECT_TRUE(test::made_in_order(calls, {{"fdatasync", folder / "ffmpeg"},
                                                {"fsync", folder},
                                                {"rename", folder / ".installed"},
                                                {"fsync", folder}}));
        // Restores the archive and the certificate, so that the next round fails for its own
        // reason only.
        if (host) {
            offer(archive);
            source.ca_file = host->ca_file();
        }
    }

    leave("another program");
    // The last round took the host away, so curl cannot connect, which is its exit code 7; the
    // executable's digest does not fit either, so the error of the download is what remains.
    EXPECT_THAT(error_of(fetch()), StartsWith("FFmpeg を用意できませんでした（curl exit code: 7: "));
    EXPECT_THAT(steps, ElementsAre(ToolStep::Fetching, ToolStep::Checking));
    EXPECT_FALSE(platform::path_exists(folder / ".installed"));
    EXPECT_FALSE(is_installed(ffmpeg_tool(base.path(), source)));
}

TEST_F(FetcherTest, MarksAToolOnlyOnceItIsOnTheDisk) {
    const Path folder = base / "tools/ffmpeg-8.1.3-lgpl";
    test::FileCallTrace trace;
    EXPECT_TRUE(must(fetch()));
    const std::vector<test::FileCall> calls = trace.stop();
    const Path unpacked = base / "tools/.ffmpeg-download/files";
    // The content is flushed while still in the download folder, and the move is made durable by
    // flushing the parent folder before the marker appears. A cut between the two renames leaves a
    // folder without a marker, which a later fetch can recognise.
    EXPECT_TRUE(test::made_in_order(calls, {{"fdatasync", unpacked / "ffmpeg"},
                                            {"fsync", unpacked},
                                            {"rename", folder},
                                            {"fsync", base / "tools"},
                                            {"rename", folder / ".installed"},
                                            {"fsync", folder}}));
}

} // namespace
} // namespace quorvine::tools
