#include "library/cleanup/capacity.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library_jobs/unwanted_recording.hpp"

#include <cstdlib>

namespace quorvine::library {
namespace {

using platform::FileFaults;
using test::id_of_day;
using test::must;
using test::wholly_gone;
using test::wholly_there;

/// Runs `work` on a new `Scene` with the first file operation failing, then the second and so on, once and
/// for good, and hands each scene to `check`.
template <class Scene>
void sweep_faults(const std::function<void(Scene&)>& work, const std::function<void(Scene&)>& check) {
    for (const FileFaults::Mode mode : {FileFaults::Mode::Once, FileFaults::Mode::ForGood}) {
        bool triggered = true;
        for (std::int64_t operation = 1; triggered && !testing::Test::HasFailure(); ++operation) {
            SCOPED_TRACE(fmt::format("operation {}, mode {}", operation, static_cast<int>(mode)));
            Scene scene;
            {
                const FileFaults faults(operation, mode);
                work(scene);
                triggered = faults.triggered();
            }
            check(scene);
        }
    }
}

/// A favourite, one on its way to the Recycle Bin, and one that may go.
struct FullFolder : test::ScratchRecordings {
    FullFolder() {
        for (const int day : {1, 2, 3})
            settle(day);
        star(test::bob, id_of_day(1) + ":ace");
        edit_record(id_of_day(2),
                    [](records::MatchRecord& record) { mark_mode_filter_discard(record, "hurm"); });
        set_archive(test::alice, {"match-" + id_of_day(3)});
    }
};

TEST(FaultSweep, CleanUpLeavesNothingHalfRemovedAndLosesNothingProtected) {
    sweep_faults<FullFolder>(
        [](FullFolder& scene) { prune_storage(scene.store, scene.videos, 0, test::always).ignore(); },
        [](FullFolder& scene) {
            must(mode_filter_pass(scene.store, scene.videos));
            const PruneReport report = must(prune_storage(scene.store, scene.videos, 1000, test::always));
            const bool is_gone = report.used_bytes == 200;
            EXPECT_EQ(scene.traces(1), wholly_there);
            EXPECT_EQ(scene.traces(2), wholly_there);
            EXPECT_EQ(scene.traces(3), is_gone ? wholly_gone : wholly_there);
            EXPECT_EQ(scene.listed_matches(test::alice).size(), is_gone ? 1 : 0);
        });
}

TEST(FaultSweep, RecyclingEndsWithBothFilesInTheBinOrNeither) {
    using Scene = test::UnwantedRecording;
    sweep_faults<Scene>([](Scene& scene) { scene.discard().ignore(); },
                        [](Scene& scene) {
                            must(mode_filter_pass(scene.store, scene.videos));
                            must(scene.discard(600));
                            EXPECT_EQ(scene.traces(Scene::day),
                                      scene.files_in_bin() == 2 ? wholly_gone : wholly_there);
                        });
}

TEST(FaultSweep, RecyclingNeverTakesAFavourite) {
    struct Scene : test::UnwantedRecording {
        Scene() { star(test::bob, id + ":ace"); }
    };
    sweep_faults<Scene>([](Scene& scene) { scene.discard().ignore(); },
                        [](Scene& scene) { EXPECT_EQ(scene.traces(Scene::day), wholly_there); });
}

TEST(RemovalSafety, CleanUpTouchesNothingBehindALink) {
    const test::ScratchRecordings scene;
    const auto move_behind_link = [&](const Path& path) {
        must(platform::rename_path(path, scene.scratch.path() / path.filename()));
        std::filesystem::create_symlink(scene.scratch.path() / path.filename(), path);
    };
    scene.settle(1);
    scene.settle(2);
    move_behind_link(scene.paths(1).final_mp4);
    move_behind_link(scene.paths(2).final_json);
    EXPECT_EQ(must(prune_storage(scene.store, scene.videos, 0, test::always)), PruneReport{});

    scene.settle(3);
    move_behind_link(thumbs_dir(scene.store));
    EXPECT_EQ(test::error_of(prune_storage(scene.store, scene.videos, 0, test::always)),
              "管理フォルダーが通常のフォルダーではありません");
    for (const int day : {1, 2, 3})
        EXPECT_EQ(scene.traces(day), wholly_there);
}

TEST(RemovalSafety, ADiscardedRecordingIsFoundInTheDesktopsTrash) {
    const test::UnwantedRecording scene;
    ::setenv("LOCALAPPDATA", scene.scratch.path().c_str(), 1);
    EXPECT_EQ(must(discard_recording(scene.store, scene.request)), RecycleOutcome::Recycled);
    EXPECT_EQ(scene.scratch.read("Trash/files/" + scene.id + ".mp4").size(), 100);
    EXPECT_TRUE(platform::is_file(scene.scratch / ("Trash/files/" + scene.id + ".json")));
}

} // namespace
} // namespace quorvine::library
