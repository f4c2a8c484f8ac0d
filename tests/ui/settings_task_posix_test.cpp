// The master switch of auto-clean registers and removes the real daily task: here the crontab line,
// through a stand-in crontab program on PATH that keeps its table in a file (or refuses every call).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "auto/settings.h"
#include "support/settings_page_support.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using autoclean::load_settings;

class MasterSwitch : public SettingsPage {
 protected:
  // A crontab that reads and writes `table`, as the real one does with the user's table.
  void working_crontab() {
    install_crontab(
        "#!/bin/sh\n"
        "table='" +
        table().string() +
        "'\n"
        "case \"$1\" in\n"
        "  -l) if [ -f \"$table\" ]; then cat \"$table\"; else echo \"no crontab for tester\" >&2; exit 1; "
        "fi ;;\n"
        "  -) cat > \"$table\" ;;\n"
        "  *) exit 2 ;;\n"
        "esac\n");
  }
  void refusing_crontab() {
    install_crontab(
        "#!/bin/sh\necho 'You (tester) are not allowed to use this program (crontab)' >&2\nexit 1\n");
  }
  [[nodiscard]] fs::path table() const { return path("cron/table"); }
  [[nodiscard]] std::string table_text() const {
    std::ifstream in(table());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  void install_crontab(const std::string& script) {
    (void)tree.folder("cron");
    const fs::path program = tree.file("bin/crontab", script);
    fs::permissions(program, fs::perms::owner_all);
  }
};

TEST_F(MasterSwitch, OnRegistersTheDailyRunAndOffRemovesIt) {
  working_crontab();
  open_settings();
  // The check at start found no task.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->auto_task.has_value(); }));
  EXPECT_FALSE(*view->auto_task);
  EXPECT_NE(page_text().find("Clean automatically|Off. Turn it on to clear unused folders on a schedule."),
            std::string::npos);

  ASSERT_TRUE(click_on_page("master"));
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Turning on\u2026"));
  EXPECT_NE(page_text().find("Clean automatically|Turning on\u2026"), std::string::npos);
  // One auto-clean job at a time: the preview is refused while the task is being switched.
  EXPECT_TRUE(click_on_page("preview"));
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Turning on\u2026"));
  ASSERT_TRUE(wait_for_auto_job());

  EXPECT_EQ(view->auto_task, std::optional<bool>(true));
  EXPECT_TRUE(view->settings.enabled);
  EXPECT_TRUE(load_settings().enabled);
  EXPECT_NE(table_text().find("--auto-clean # Vornacle Auto-clean"), std::string::npos) << table_text();
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(*view->notice, (Notice{"Auto-clean is on. It runs daily at 12:00 in the background.", false}));
  EXPECT_NE(page_text().find("On. Runs every day at 12:00 in the background, even with Vornacle closed."),
            std::string::npos);

  ASSERT_TRUE(click_on_page("master"));
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Turning off\u2026"));
  ASSERT_TRUE(wait_for_auto_job());
  EXPECT_EQ(view->auto_task, std::optional<bool>(false));
  EXPECT_FALSE(load_settings().enabled);
  EXPECT_EQ(table_text().find("Vornacle Auto-clean"), std::string::npos);
  EXPECT_EQ(*view->notice, (Notice{"Auto-clean is off and the background task was removed.", false}));
}

TEST_F(MasterSwitch, ACrontabThatRefusesLeavesEverythingAsItWasAndSaysWhy) {
  refusing_crontab();
  open_settings();
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->auto_task.has_value(); }));
  const std::string saved = saved_text();
  ASSERT_TRUE(click_on_page("master"));
  ASSERT_TRUE(wait_for_auto_job());
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(
      *view->notice,
      (Notice{
          "Couldn't change the background task: You (tester) are not allowed to use this program (crontab)",
          true}));
  EXPECT_EQ(view->auto_task, std::optional<bool>(false));
  EXPECT_FALSE(view->settings.enabled);
  EXPECT_EQ(saved_text(), saved);
  EXPECT_NE(page_text().find("Off. Turn it on to clear unused folders on a schedule."), std::string::npos);
}

}  // namespace
}  // namespace vornacle::ui::test
