#include "tools/tool_fetcher.hpp"

#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/run.hpp"
#include "platform/system_tools.hpp"

#include <algorithm>

namespace quorvine::tools {
namespace {

using namespace std::chrono_literals;

// A new version of a tool is a new folder and a new archive.
constexpr std::string_view ffmpeg_version = "ffmpeg-8.1.3-lgpl";
constexpr std::string_view replay_reader_version = "mossgate-0.1.11";

Path installed_path(const Path& base, std::string_view version, std::string_view program) {
    return with_suffix(base / "tools" / version / program, platform::executable_suffix);
}

std::string archive_url(const ToolSource& source, std::string_view version) {
    return source.host.empty() ? "" : fmt::format("{}/tools/{}.zip", trim(source.host, "/"), version);
}

std::string describe_exit(const platform::RunOutcome& outcome) {
    // Windows gives the code of a crash with its highest bit set.
    const std::string status =
        outcome.exit_code < 0 ? fmt::format("exit code: {:#010x}", static_cast<unsigned>(outcome.exit_code))
                              : fmt::format("exit code: {}", outcome.exit_code);
    const std::string_view line = outcome.first_error_line();
    return line.empty() ? status : fmt::format("{}: {}", status, line);
}

Result<platform::RunOutcome> run_tool_command(const platform::Command& command, const CancelCheck& stop) {
    return platform::run_command(command, {.cancel = stop, .poll_interval = 500ms, .time_limit = 3660s})
        .context(file_name_of(command.program) + " を起動できません: ");
}

/// False when it was stopped.
Result<bool> ended_well(const platform::RunOutcome& outcome, const platform::Command& command,
                        const Tool& tool) {
    if (outcome.ending == platform::RunOutcome::Ending::Cancelled)
        return false;
    if (!outcome.succeeded())
        return fail(fmt::format("{} を用意できませんでした（{} {}）", tool.display_name,
                                file_name_of(command.program), describe_exit(outcome)));
    return true;
}

/// Written after the tool, once the tool is on the disk: a tool that a power cut left half-written under
/// its final name has none, and is fetched again.
Path marker_path(const Tool& tool) {
    return tool.executable.parent_path() / ".installed";
}

// The marker replaces none: a refused one would fail a tool that is whole, and a lost one costs only the
// fetch that its absence would.
Result<void> write_marker(const Tool& tool) {
    return platform::write_file_atomically(marker_path(tool), with_suffix(marker_path(tool), ".tmp"),
                                           tool.digests.executable, platform::OpenMode::Replace,
                                           platform::RefusedContent::IsPublished);
}

/// Each file first, then the folder that names it.
Result<void> flush_tree(const Path& folder) {
    for (const platform::DirectoryEntry& entry : TRY(platform::list_directory(folder))) {
        const Path path = folder / to_path(entry.name);
        TRY(entry.kind == platform::FileKind::Directory ? flush_tree(path) : platform::sync_file(path));
    }
    return platform::sync_folder(folder);
}

platform::Command download_command(const Tool& tool, const Path& archive) {
    platform::Command command{platform::curl_program(),
                              {"--silent", "--show-error", "--fail", "--proto", "=https", "--tlsv1.2",
                               "--connect-timeout", "30", "--max-time", "3600", "--output", to_utf8(archive),
                               tool.url}};
    if (!tool.ca_file.empty())
        command.arguments.insert(command.arguments.end(), {"--cacert", to_utf8(tool.ca_file)});
    return command;
}

/// An earlier version installed its tools without the marker. When the fetch fails, whatever the host said
/// or did not say, one whose executable is the build's own is the best there is; while the host serves the
/// tool, the fetch replaces it whole, since a file beside the executable may be damaged. The marker then
/// saves the next use the digest; a disk that refuses it costs only that. What it vouches for goes to the
/// disk first, as after a fetch.
bool mark_if_verified(const Tool& tool, const ToolStepReport& report) {
    if (tool.digests.executable.empty() || !platform::is_file(tool.executable))
        return false;
    report(ToolStep::Checking);
    if (sha256_file_hex(tool.executable).ok() != tool.digests.executable)
        return false;
    flush_tree(tool.executable.parent_path()).ignore();
    write_marker(tool).ignore();
    return true;
}

Result<bool> fetch_and_install(const Tool& tool, const Path& archive, const Path& unpacked,
                               const CancelCheck& stop, const ToolStepReport& report) {
    report(ToolStep::Fetching);
    const platform::Command download = download_command(tool, archive);
    if (!TRY(ended_well(TRY(run_tool_command(download, stop)), download, tool)))
        return false;
    if (TRY(sha256_file_hex(archive)) != tool.digests.archive)
        return fail(fmt::format("取ってきた {} の中身が違います（壊れているか、置き換えられています）",
                                tool.display_name));

    const platform::Command unpack{platform::tar_program(),
                                   {"-xf", to_utf8(archive), "-C", to_utf8(unpacked)}};
    if (!TRY(ended_well(TRY(run_tool_command(unpack, stop)), unpack, tool)))
        return false;
    if (TRY(sha256_file_hex(unpacked / tool.executable.filename())) != tool.digests.executable)
        return fail(fmt::format("展開した {} の中身が違います", tool.display_name));

    // The marker is only as good as the flushes before it. One that fails leaves the tool unsure after a
    // power cut, as it would be without any flush, and is not worth a fetch every time on such a disk.
    flush_tree(unpacked).ignore();
    const Path folder = tool.executable.parent_path();
    platform::remove_tree(folder).ignore();
    TRY(platform::rename_durably(unpacked, folder).context(tool.display_name + " を置けません: "));
    TRY(write_marker(tool).context(tool.display_name + " を置けません: "));
    return true;
}

/// A host that fails, refuses or serves something else leaves a tool in place whose executable is right as
/// usable as one that no host could be asked about; only a fetch that was stopped says nothing of it.
Result<bool> fetch_or_take_in_place(const Tool& tool, const Path& archive, const Path& unpacked,
                                    const CancelCheck& stop, const ToolStepReport& report) {
    const Result<bool> fetched = fetch_and_install(tool, archive, unpacked, stop, report);
    if (fetched || !mark_if_verified(tool, report))
        return fetched;
    log_line("{}: 取得できなかったため、置いてあるものを使います: {}", tool.display_name, fetched.error());
    return true;
}

} // namespace

Path ffmpeg_exe_path(const Path& base) {
    return installed_path(base, ffmpeg_version, "ffmpeg");
}

Tool ffmpeg_tool(const Path& base, const ToolSource& source) {
    return {
        .display_name = "FFmpeg",
        .executable = ffmpeg_exe_path(base),
        .work_folder_name = ".ffmpeg-download",
        .url = archive_url(source, ffmpeg_version),
        .digests = source.ffmpeg,
        .ca_file = source.ca_file,
    };
}

Tool replay_tool(const Path& base, const ToolSource& source) {
    return {
        .display_name = "リプレイ読込ツール",
        .executable = installed_path(base, replay_reader_version, "KivraReplay"),
        .work_folder_name = ".mossgate-download",
        .url = archive_url(source, replay_reader_version),
        .digests = source.replay_reader,
        .ca_file = source.ca_file,
    };
}

bool is_installed(const Tool& tool) {
    // Without a source to fetch it from again, a tool that is there is the best there is.
    const bool can_fetch =
        !tool.url.empty() && !tool.digests.archive.empty() && !tool.digests.executable.empty();
    return platform::is_file(tool.executable) && (platform::is_file(marker_path(tool)) || !can_fetch);
}

Result<bool> ensure_tool(const Tool& tool, const CancelCheck& stop, const ToolStepReport& report) {
    if (is_installed(tool))
        return true;
    const Path tools_folder = tool.executable.parent_path().parent_path();
    if (tools_folder.empty() || !tool.executable.has_filename())
        return fail(tool.display_name + " の置き場所が正しくありません");
    if (tool.url.empty() || tool.digests.archive.empty() || tool.digests.executable.empty())
        return fail(fmt::format("このビルドには {} の取得先が設定されていません", tool.display_name));

    const Path work_folder = tools_folder / tool.work_folder_name;
    platform::remove_tree(work_folder).ignore();
    TRY(platform::create_folders(work_folder / "files").context("作業用のフォルダーを作れません: "));
    const ScopeExit clean_up([&] { platform::remove_tree(work_folder).ignore(); });
    const ToolStepReport tell = report ? report : [](ToolStep) {};
    return fetch_or_take_in_place(tool, work_folder / "tool.zip", work_folder / "files", stop, tell);
}

Result<std::string> sha256_file_hex(const Path& path) {
    const platform::File file = TRY(platform::File::open(path).context("確かめるファイルを開けません: "));
    Digest digest(Digest::Algorithm::Sha256);
    std::string piece(1 << 20, '\0');
    for (std::uint64_t offset = 0; !piece.empty(); offset += piece.size()) {
        piece.resize(TRY(file.read_at(offset, piece).context("確かめるファイルを読めません: ")));
        digest.update(piece);
    }
    return to_hex(digest.finish());
}

} // namespace quorvine::tools
