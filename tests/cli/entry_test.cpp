/*
 * Tests what the program decides from its arguments and history at start: whether to open a
 * window, act as a command line or run the automatic clean, and which folders to begin with. It
 * also checks when an automatic clean is due and the line that reports its result. The functions
 * take arguments, history and time as parameters, so only the folder test touches the disk.
 */
#include "main/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace vornacle::main {
namespace {

using HistoryRun = autoclean::Run;

TEST(Dispatch, OnlyTheFirstArgumentDecides) {
  struct Case {
    std::vector<std::string> arguments;
    WayOfRunning way;
  };
  // Words match exactly and by letter case, so "HELP" and "--scan=1" open the window like any
  // unknown text. A known word in second place changes nothing, as with "/code" followed by
  // "scan".
  const Case cases[] = {
      {{"vornacle"}, WayOfRunning::Window},
      {{"vornacle", "-h"}, WayOfRunning::CommandLine},
      {{"vornacle", "--help"}, WayOfRunning::CommandLine},
      {{"vornacle", "help"}, WayOfRunning::CommandLine},
      {{"vornacle", "-V"}, WayOfRunning::CommandLine},
      {{"vornacle", "--version"}, WayOfRunning::CommandLine},
      {{"vornacle", "scan"}, WayOfRunning::CommandLine},
      {{"vornacle", "--scan"}, WayOfRunning::CommandLine},
      {{"vornacle", "clean"}, WayOfRunning::CommandLine},
      {{"vornacle", "--auto-clean"}, WayOfRunning::AutoClean},
      {{"vornacle", "--auto-clean", "--force"}, WayOfRunning::AutoClean},
      {{"vornacle", "--force", "--auto-clean"}, WayOfRunning::Window},
      {{"vornacle", "HELP"}, WayOfRunning::Window},
      {{"vornacle", "Scan"}, WayOfRunning::Window},
      {{"vornacle", "--Version"}, WayOfRunning::Window},
      {{"vornacle", "--scan=1"}, WayOfRunning::Window},
      {{"vornacle", "/code", "scan"}, WayOfRunning::Window},
      {{"vornacle", ""}, WayOfRunning::Window},
  };
  for (const auto& c : cases) {
    // The first row has no argument after the program name, so reading index 1 there would run
    // past the end.
    const std::string first = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
    EXPECT_EQ(choose_way(c.arguments), c.way) << "first argument: " << first;
  }
}

HistoryRun run_at(std::uint64_t at, bool scheduled) {
  HistoryRun run;
  run.at = at;
  run.scheduled = scheduled;
  return run;
}

TEST(AutoCleanGuard, TwentyHoursAfterTheNewestScheduledRun) {
  constexpr std::uint64_t NOW = 1'800'000'000;
  struct Case {
    const char* what;
    std::vector<HistoryRun> history;
    // Empty when the clock stands before 1970 and no unsigned time can be given.
    std::optional<std::uint64_t> now;
    bool due;
  };
  // The limit is 20 * 3,600 = 72,000 seconds and is inclusive: 71,999 is too early, 72,000 is due.
  // Histories are listed newest first, and runs started by hand are skipped. A run 500 seconds
  // ahead must count as age 0, because an unsigned subtraction would wrap to a huge age and make
  // it due. Without a usable clock, any scheduled run holds the next one back.
  const Case cases[] = {
      {"empty history", {}, NOW, true},
      {"only runs started by hand", {run_at(NOW - 10, false), run_at(NOW - 20, false)}, NOW, true},
      {"71,999 seconds old", {run_at(NOW - 71'999, true)}, NOW, false},
      {"72,000 seconds old", {run_at(NOW - 72'000, true)}, NOW, true},
      {"a newer run by hand does not hold it back",
       {run_at(NOW - 5, false), run_at(NOW - 80'000, true)},
       NOW,
       true},
      {"the newest scheduled run decides", {run_at(NOW - 100, true), run_at(NOW - 90'000, true)}, NOW, false},
      {"a run in the future counts as age 0", {run_at(NOW + 500, true)}, NOW, false},
      {"a clock before 1970", {run_at(0, true)}, std::nullopt, false},
      {"a clock before 1970 with no scheduled run", {}, std::nullopt, true},
  };
  for (const auto& c : cases) EXPECT_EQ(auto_clean_due(c.history, c.now), c.due) << c.what;
}

TEST(AutoCleanLine, EndsRightAfterFailed) {
  HistoryRun run;
  run.items = 3;
  // Units are steps of 1,024: 1288490189 / 1073741824 is just over 1.2, shown with two decimals.
  // Plain bytes are shown without decimals.
  run.bytes = 1288490189;
  EXPECT_EQ(auto_clean_line(run), "auto-clean: 3 items, 1.20 GB cleared, 0 failed\n");
  run.items = 0;
  run.bytes = 0;
  run.failed = 2;
  EXPECT_EQ(auto_clean_line(run), "auto-clean: 0 items, 0 B cleared, 2 failed\n");
  // Only a run whose scan could not look at a folder carries a note.
  run.note = "couldn't scan /code: Resource temporarily unavailable (os error 11)";
  // The note goes in brackets between "failed" and the line end; its own brackets are kept as they
  // are.
  EXPECT_EQ(auto_clean_line(run),
            "auto-clean: 0 items, 0 B cleared, 2 failed (couldn't scan /code: Resource temporarily "
            "unavailable (os error 11))\n");
}

TEST(StartFolders, ExistingFoldersAsTypedOthersDropped) {
  test::TempTree tree;
  tree.folder("code");
  tree.file("notes.txt", "x");
  tree.link("to-code", tree.path("code"));
  // The target is never created, so this link leads nowhere and must be dropped like a missing
  // folder.
  tree.link("dangling", tree.path("gone"));
  const std::string code = tree.path("code").string();
  const std::string link = tree.path("to-code").string();
  // Mixes folders with an option, a missing path, a file and an empty text. None of these is an
  // error; they are just left out, and the rest keep their order.
  const std::vector<std::string> arguments = {"vornacle",
                                              code,
                                              "--x",
                                              tree.path("missing").string(),
                                              tree.path("notes.txt").string(),
                                              link,
                                              tree.path("dangling").string(),
                                              "",
                                              code + "/"};
  const auto folders = start_folders(arguments);
  // The link stays as typed, not resolved; the trailing separator stays too.
  EXPECT_EQ(folders, (std::vector<std::filesystem::path>{code, link, code + "/"}));
  // The program's own name must not be taken for a folder.
  EXPECT_TRUE(start_folders({"vornacle"}).empty());
}

}  // namespace
}  // namespace vornacle::main
