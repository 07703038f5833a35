/*
 * Puts a symbolic link in one place of a library and checks that a removal neither follows it nor
 * touches what lies behind it. replace_by_link moves the real file or folder to "outside" in the
 * scratch folder and links back to it, so the old path can still be read. files_outside then gives
 * the names that must survive.
 */
#include "library/backend/backend.hpp"
#include "library/files/management.hpp"
#include "library/removal/purge.hpp"
#include "library/scratch_library.hpp"

namespace quorvine::library {
namespace {

using namespace test;

/// Moves the file or folder out of the way, and leaves a link to it.
void replace_by_link(const ScratchLibrary& library, const Path& path) {
    must(platform::rename_path(path, library.scratch / "outside"));
    std::filesystem::create_symlink(library.scratch / "outside", path);
}

std::vector<std::string> files_outside(const ScratchLibrary& library) {
    std::vector<std::string> files = library.scratch.files();
    std::erase_if(files, [](const std::string& file) { return !file.starts_with("outside"); });
    return files;
}

TEST(Links, APurgeStopsAtEachAndDeletesNothingBehindIt) {
    const std::string user = "community/" + folder_key(alice.user_id);
    const std::string account = user + "/accounts/" + folder_key(alice.puuid);
    const std::string linked_paths[] = {"thumbs/a.jpg",
                                        "thumbs/highlights",
                                        "hidden_round_clips",
                                        "hidden_round_clips/a",
                                        "community",
                                        "community/owners.json",
                                        user + "/attributions.json",
                                        user + "/accounts",
                                        account,
                                        account + "/matchdata",
                                        account + "/stored_archive.json",
                                        "matches/a.json"};
    for (const std::string& linked : linked_paths) {
        SCOPED_TRACE(linked);
        // Built anew for each path, because the name "outside" is used up by one link.
        const ScratchLibrary library;
        library.add_verified("a");
        library.add_match_data(alice, {.match_id = "match-a"});
        library.set_archive(alice, {"match-a"});
        for (const char* file : {"thumbs/a.jpg", "thumbs/highlights/a_1.jpg", "hidden_round_clips/a/3"})
            library.put(library.store.root / file);
        replace_by_link(library, library.store.root / linked);
        // Taken after the move, so it lists what now lies behind the link.
        const std::vector<std::string> outside = files_outside(library);

        // Either step may refuse: the search for the authority folders can already fail on a link,
        // or the purge can meet one later. The test accepts both.
        const auto folders = ensure_authority_dirs(library.store.root);
        EXPECT_FALSE(folders &&
                     purge_recording_references(library.store, "a", *folders, true, [] { return true; }));
        EXPECT_EQ(files_outside(library), outside);
    }
}

TEST(Links, AVideoBehindOneIsPlayedButNotDeleted) {
    for (const char* linked : {"videos", "videos/a.mp4"}) {
        ScratchLibrary library;
        const Path video = library.add_verified("a");
        replace_by_link(library, library.scratch / linked);
        // The deletion is asked for in the current generation, so NotFound cannot come from an
        // outdated sign-in.
        const std::uint64_t generation = library.sign_in(alice);

        Backend backend(library.store);
        EXPECT_EQ(backend.delete_media("a", {}, generation), MediaDeleteOutcome::NotFound) << linked;
        // Playback answers with the path as recorded, not with the target of the link.
        EXPECT_EQ(backend.video_file("a"), video);
    }
}

} // namespace
} // namespace quorvine::library
