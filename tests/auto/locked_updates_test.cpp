// Several writers adding to the same data file at once: each takes the file lock for its read and
// write, so every addition is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "auto/history.h"
#include "auto/totals.h"
#include "support/data_home.h"

namespace vornacle::autoclean {
namespace {

constexpr int WRITERS = 8;

// Runs `body(writer)` on WRITERS threads at once and waits for them all.
template <typename Body>
void at_once(Body body) {
  std::vector<std::thread> threads;
  for (int writer = 0; writer < WRITERS; ++writer) threads.emplace_back(body, writer);
  for (std::thread& thread : threads) thread.join();
}

class LockedUpdates : public test::DataHomeTest {};

TEST_F(LockedUpdates, EveryTotalsAdditionIsCounted) {
  constexpr int ADDITIONS = 25;
  at_once([](int) {
    for (int i = 0; i < ADDITIONS; ++i) static_cast<void>(add_totals(1000, 1));
  });
  const Totals totals = load_totals();
  EXPECT_EQ(totals.items, std::uint64_t{WRITERS * ADDITIONS});
  EXPECT_EQ(totals.bytes, std::uint64_t{WRITERS * ADDITIONS * 1000});
  EXPECT_NE(totals.since, 0u);
}

TEST_F(LockedUpdates, EveryRecordedRunIsKept) {
  // Eight writers of three runs fill 24 of the 30 places, so none may be missing.
  constexpr int RUNS = 3;
  at_once([](int writer) {
    for (int i = 0; i < RUNS; ++i) {
      autoclean::Run run;
      run.at = static_cast<std::uint64_t>(writer * 100 + i);
      record_run(run);
    }
  });
  std::vector<std::uint64_t> times;
  for (const autoclean::Run& run : load_history()) times.push_back(run.at);
  std::sort(times.begin(), times.end());
  std::vector<std::uint64_t> expected;
  for (int writer = 0; writer < WRITERS; ++writer) {
    for (int i = 0; i < RUNS; ++i) expected.push_back(static_cast<std::uint64_t>(writer * 100 + i));
  }
  EXPECT_EQ(times, expected);
}

}  // namespace
}  // namespace vornacle::autoclean
