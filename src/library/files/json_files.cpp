#include "library/files/json_files.hpp"

#include "base/encoding.hpp"
#include "base/scope_exit.hpp"
#include "platform/process.hpp"
#include "platform/random.hpp"

#include <atomic>

namespace quorvine::library {
namespace {

/// As in `write_file_atomically`, content that the disk refused never replaces the older file: the save
/// fails, and whoever saves again (the next pass, the next order) finds the older file in place.
Result<void> replace_through_new_file(const Path& path, const Path& temporary, std::string_view text,
                                      const std::optional<Error>& on_write_failure = std::nullopt) {
    std::optional<platform::File> file(TRY(platform::File::open(temporary, platform::OpenMode::CreateNew)));
    ScopeExit discard([&] {
        file.reset();
        platform::remove_file(temporary).ignore();
    });
    if (const Result<void> written = file->write(text); !written)
        return fail(on_write_failure.value_or(written.error()));
    if (const Result<void> flushed = file->sync(); !flushed)
        return fail(std::string(platform::content_refused), flushed.error().kind);
    file.reset();
    // The caller answers on the save and may not change the folder again for long: a name that the disk
    // refused is asked for again now.
    if (TRY(platform::replace_durably(temporary, path)) == platform::Durability::AtRisk)
        platform::ask_again_for_refused_names(path.parent_path());
    discard.dismiss();
    return {};
}

} // namespace

Result<void> replace_through_sibling(const Path& path, std::string_view text) {
    TRY(platform::create_folders(path.parent_path()));
    return platform::write_file_atomically(path, with_extension(path, "json.tmp"), text);
}

Result<void> replace_through_numbered_file(const Path& path, std::string_view text) {
    static std::atomic<std::uint64_t> counter;
    const std::string extension = fmt::format("prune-{}-{}.tmp", platform::current_process_id(), counter++);
    return replace_through_new_file(path, with_extension(path, extension), text);
}

Result<void> replace_through_random_file(const Path& path, std::string_view text) {
    if (!path.has_parent_path())
        return fail("保存先が不正です");
    TRY(platform::create_folders(path.parent_path()));
    const std::string six_characters = base64url_encode(TRY(platform::random_bytes(4)));
    return replace_through_new_file(path, path.parent_path() / (".tmp" + six_characters), text,
                                    Error{"JSON を作成できません"});
}

} // namespace quorvine::library
