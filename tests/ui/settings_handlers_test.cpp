// The settings page's handlers: each changes its field of the stored record and drops the auto-clean
// preview; the auto-clean jobs run one at a time, on the settings as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "auto/settings.h"
#include "support/main_view.h"
#include "support/projects.h"
#include "support/temp_tree.h"
#include "ui/core/handlers.h"
#include "ui/core/jobs.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using vornacle::test::make_project;

using SettingsHandlers = MainView;

TEST_F(SettingsHandlers, EachChangeIsSavedAloneAndDropsThePreview) {
  open();
  // Another window keeps a project after this one read the settings: no change made here drops it,
  // and this window's copy takes it up.
  const std::vector<fs::path> kept = {path("home/code/app")};
  static_cast<void>(autoclean::change_settings([&](autoclean::Settings& s) { s.keep = kept; }));
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool(const autoclean::Settings&)> holds;
  };
  const std::vector<Case> cases = {
      {"mode", [&] { on_mode(*view, "dark", {}, *window); }, [](const auto& s) { return s.mode == "dark"; }},
      {"days", [&] { on_days(*view, 90, {}, *window); }, [](const auto& s) { return s.days == 90; }},
      {"tray", [&] { on_tray(*view, {}, *window); }, [](const auto& s) { return !s.tray; }},
      {"disk alerts", [&] { on_disk_alerts(*view, {}, *window); },
       [](const auto& s) { return !s.disk_alerts; }},
      {"updates", [&] { on_auto_update(*view, {}, *window); },
       [](const auto& s) { return !s.check_updates; }},
      {"installers", [&] { on_rule_toggle(*view, toggle_installers, {}, *window); },
       [](const auto& s) { return s.installers; }},
      {"deps", [&] { on_rule_toggle(*view, toggle_deps, {}, *window); },
       [](const auto& s) { return !s.deps; }},
      {"permanent", [&] { on_auto_permanent_mode(*view, {}, *window); },
       [](const auto& s) { return s.permanent; }},
      {"trash", [&] { on_auto_trash_mode(*view, {}, *window); }, [](const auto& s) { return !s.permanent; }},
  };
  for (const Case& c : cases) {
    view->preview = std::vector<scanner::ScanItem>{};
    c.act();
    EXPECT_TRUE(c.holds(view->settings)) << c.what;
    EXPECT_TRUE(c.holds(autoclean::load_settings())) << c.what << ": saved";
    EXPECT_FALSE(view->preview) << c.what;
    EXPECT_EQ(autoclean::load_settings().keep, kept) << c.what;
    EXPECT_EQ(view->settings.keep, kept) << c.what;
  }
}

TEST_F(SettingsHandlers, PickedFoldersAreAddedOnceAndRemovedByPosition) {
  open();
  next_pick = {path("home/a"), path("home/a") / "", path("home/b")};
  on_add_folder(*view, {}, *window);
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->settings.folders.empty(); }));
  EXPECT_EQ(view->settings.folders, (std::vector<fs::path>{path("home/a"), path("home/b")}));
  EXPECT_EQ(autoclean::load_settings().folders, view->settings.folders);
  on_remove_folder(*view, 5, {}, *window);  // drawn before the list changed: nothing happens
  EXPECT_EQ(view->settings.folders.size(), 2u);
  on_remove_folder(*view, 0, {}, *window);
  EXPECT_EQ(autoclean::load_settings().folders, std::vector<fs::path>{path("home/b")});
}

TEST_F(SettingsHandlers, TheAutoCleanJobsRunOneAtATime) {
  make_project(tree, "home/code/app", "package.json", "node_modules", 2u << 20, 60);
  open();
  view->change_settings([&](autoclean::Settings& s) { s.folders = {path("home/code")}; });
  on_preview(*view, {}, *window);
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Scanning\u2026"));
  on_auto_clean_switch(*view, {}, *window);  // refused while the preview runs
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Scanning\u2026"));
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->auto_status; }, 30s));
  ASSERT_TRUE(view->preview);
  ASSERT_EQ(view->preview->size(), 1u);
  EXPECT_EQ(view->preview->front().path, path("home/code/app/node_modules"));

#ifdef _WIN32
  // The daily run goes through the system folder's schtasks whatever PATH holds, and the window
  // starts from what its query says; Wine's answers every query with success, so which way the
  // switch goes is not the test's to choose (windows_tests covers the task itself).
  GTEST_SKIP() << "the daily task is the system's schtasks, whose query Wine answers with success for "
                  "any task: the switch's direction cannot be set up here";
#else
  // No crontab on this path: switching the daily run on fails and says so, and nothing is saved.
  on_auto_clean_switch(*view, {}, *window);
  EXPECT_EQ(view->auto_status, std::optional<std::string>("Turning on\u2026"));
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->auto_status; }, 30s));
  ASSERT_TRUE(view->notice);
  EXPECT_TRUE(view->notice->error);
  EXPECT_TRUE(view->notice->text.starts_with("Couldn't change the background task: ")) << view->notice->text;
  EXPECT_FALSE(view->settings.enabled);
#endif
}

TEST_F(SettingsHandlers, RunNowKeepsToTheSettingsOnDisk) {
  make_project(tree, "home/code/app", "package.json", "node_modules", 2u << 20, 60);
  open();
  // This window's copy would clear the project; another window has kept it since.
  view->settings.folders = {path("home/code")};
  static_cast<void>(autoclean::change_settings([&](autoclean::Settings& s) {
    s.folders = {path("home/code")};
    s.keep = {path("home/code/app")};
  }));
  start_auto_clean_now(*view, *window);
  ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->auto_status; }, 30s));
  EXPECT_TRUE(fs::exists(path("home/code/app/node_modules")));
  EXPECT_EQ(view->settings.keep, std::vector<fs::path>{path("home/code/app")});
}

TEST_F(SettingsHandlers, RunNowAsksFirst) {
  open();
  view->change_settings([](autoclean::Settings& s) { s.days = 90; });
  on_run_now(*view, {}, *window);
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Run auto-clean now?");
  EXPECT_EQ(
      box->informativeText().toStdString(),
      "Vornacle will scan, then move to the Recycle Bin everything that matches your rules (unused for 90+ "
      "days).");
  EXPECT_EQ(buttons_of(box), (std::vector<std::string>{"Run now", "Cancel"}));
  EXPECT_EQ(default_button_of(box), "Run now");
  press(box, "Cancel");
  (void)gui::test_support::spin_until([] { return false; }, 200ms);
  EXPECT_FALSE(view->auto_status);

  // A run that deletes for good: Return, Escape and the close button all leave it unstarted.
  // "Run now" reads the settings on disk, so the mode is changed there.
  view->change_settings([](autoclean::Settings& s) { s.permanent = true; });
  for (const char* way : {"Return", "Escape", "close"}) {
    on_run_now(*view, {}, *window);
    box = prompt();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(default_button_of(box), "Cancel");
    leave_prompt(box, way);
    (void)gui::test_support::spin_until([] { return false; }, 100ms);
    EXPECT_FALSE(view->auto_status) << way;
  }
}

}  // namespace
}  // namespace vornacle::ui::test
