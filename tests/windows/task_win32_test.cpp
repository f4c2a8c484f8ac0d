// The daily task through the system's own schtasks: registered from its XML definition, found by the
// query, removed again. Wine's schtasks cannot do this (see below), so the case runs on Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "auto/task.h"
#include "platform/known_folders.h"
#include "support/temp_tree.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using autoclean::install_task;
using autoclean::remove_task;
using autoclean::task_exists;

// Wine's ntdll exports its version; Windows' does not.
bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(ScheduledTask, RegisterQueryAndRemoveSkippedUnderWine) {
  if (running_under_wine()) {
    GTEST_SKIP() << "Wine's schtasks has no /Query, and the console host it starts for a windowless "
                    "child keeps the output pipes open, so a run without a time limit never ends";
  }
  // Whatever an earlier run left is gone first.
  ASSERT_EQ(remove_task(), std::nullopt);
  EXPECT_FALSE(task_exists());

  const TempTree tree;
  const fs::path program = tree.file("program folder & more/vornacle.exe", "MZ");
  const autoclean::TaskOutcome installed = install_task(program);
  ASSERT_EQ(installed, std::nullopt) << *installed;
  EXPECT_TRUE(task_exists());
  // The definition file is a passing thing: it is deleted once schtasks has read it.
  const std::optional<fs::path> temporary = platform::known_folder(platform::KnownFolder::Temp);
  ASSERT_TRUE(temporary.has_value());
  EXPECT_FALSE(fs::exists(*temporary / std::string(autoclean::TASK_FILE_NAME)));

  // Registering again replaces the task.
  EXPECT_EQ(install_task(program), std::nullopt);
  EXPECT_EQ(remove_task(), std::nullopt);
  EXPECT_FALSE(task_exists());
  // Removing what is not there succeeds at once.
  EXPECT_EQ(remove_task(), std::nullopt);
}

}  // namespace
}  // namespace vornacle::test
