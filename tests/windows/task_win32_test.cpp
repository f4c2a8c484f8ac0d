// The daily task through the system's own schtasks: registered from its XML definition, found by the
// query, removed again; always the schtasks of the system folder, never one that PATH finds first.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "auto/task.h"
#include "platform/known_folders.h"
#include "support/temp_tree.h"
#include "support/temp_tree_native.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using autoclean::install_task;
using autoclean::remove_task;
using autoclean::task_exists;

// A folder put first on PATH with a "schtasks.exe" that is no program at all: were it the one
// started, every command would fail to start.
class DecoyOnPath {
 public:
  DecoyOnPath() : path_("PATH", decoy_folder().string() + ";" + native::get_env("PATH").value_or("")) {
    tree_.file("decoy/schtasks.exe", "not a program");
  }

 private:
  fs::path decoy_folder() const { return tree_.path("decoy"); }
  TempTree tree_;
  ScopedEnv path_;
};

TEST(ScheduledTask, SchtasksComesFromTheSystemFolder) {
  const std::optional<fs::path> system = platform::system_programs_folder();
  ASSERT_TRUE(system.has_value());
  EXPECT_TRUE(fs::is_regular_file(*system / L"schtasks.exe")) << system->string();
  if (!running_under_wine()) GTEST_SKIP() << "the round trip below covers Windows";
  // Wine's schtasks answers /Query with success for any task name, so the query says yes only when
  // the system's schtasks ran, not the decoy.
  const DecoyOnPath decoy;
  EXPECT_TRUE(task_exists());
}

TEST(ScheduledTask, RegisterQueryAndRemove) {
  if (running_under_wine()) {
    GTEST_SKIP() << "Wine's schtasks answers /Query with success for any task name, so a registered "
                    "task cannot be told from a missing one";
  }
  const DecoyOnPath decoy;
  // Whatever an earlier run left is gone first.
  ASSERT_EQ(remove_task(), platform::Status{});
  EXPECT_FALSE(task_exists());

  const TempTree tree;
  const fs::path program = tree.file("program folder & more/vornacle.exe", "MZ");
  const autoclean::TaskOutcome installed = install_task(program);
  ASSERT_EQ(installed, platform::Status{}) << installed.error();
  EXPECT_TRUE(task_exists());
  // The definition file is a passing thing: it is deleted once schtasks has read it.
  const std::optional<fs::path> temporary = platform::known_folder(platform::KnownFolder::Temp);
  ASSERT_TRUE(temporary.has_value());
  EXPECT_FALSE(fs::exists(*temporary / std::string(autoclean::TASK_FILE_NAME)));

  // Registering again replaces the task.
  EXPECT_EQ(install_task(program), platform::Status{});
  EXPECT_EQ(remove_task(), platform::Status{});
  EXPECT_FALSE(task_exists());
  // Removing what is not there succeeds at once.
  EXPECT_EQ(remove_task(), platform::Status{});
}

}  // namespace
}  // namespace vornacle::test
