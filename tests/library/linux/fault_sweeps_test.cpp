#include "library/crashed_library.hpp"
#include "library/referenced_recording.hpp"
#include "support/fault_sweep.hpp"

// The code under test is portable, but under Wine these sweeps take minutes.
namespace quorvine::library {
namespace {

using namespace test;

TEST(StartUpRepair, LosesNothingWhereverTheDiskFails) {
    const CrashedLibrary crashed;
    const auto damage = crashed.contents();
    sweep_file_faults([&] { crashed.restore(damage); }, [&] { crashed.repair().ignore(); },
                      [&] {
                          EXPECT_TRUE(crashed.stored("match-claimed"));
                          must(crashed.repair());
                          crashed.expect_repaired();
                      });
}

TEST(Purge, IsCompletedByTheNextRunWhereverTheDiskFails) {
    const ReferencedRecording library;
    const auto untouched = library.contents();
    sweep_file_faults([&] { library.restore(untouched); }, [&] { library.purge(true).ignore(); },
                      [&] {
                          // Only its record leads a later pass back to the recording.
                          if (read_match_record(library.store, "a_1"))
                              must(library.purge(true));
                          library.expect_purged();
                          EXPECT_FALSE(library.has_match_data());
                      });
}

} // namespace
} // namespace quorvine::library
