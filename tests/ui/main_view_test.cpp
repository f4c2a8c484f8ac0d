// The main road of the window, driven through the element ids of the real main view: a folder picked
// on the welcome page is scanned, the results are grouped and pre-selected, rows and checkboxes
// select, a project is kept, and "clear" clears after its confirmation.
#include "support/main_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "auto/settings.h"
#include "auto/totals.h"
#include "platform/known_folders.h"
#include "scanner/format.h"
#include "scanner/scan.h"
#include "support/projects.h"
#include "support/sizes.h"
#include "support/temp_tree.h"
#include "ui/core/handlers.h"

namespace vornacle::ui::test {
namespace {

namespace fs = std::filesystem;
using vornacle::test::DAY;
using vornacle::test::make_project;
using vornacle::test::MB;

// Four items of three groups: two idle projects (suggested), a bundle to check before clearing, and
// an active project.
class MainRoad : public MainView {
 protected:
  // The four sizes differ, so the largest-first order is fixed: 0 is target (5 MB), 1 old_modules
  // (3 MB), 2 the bundle (2.5 MB) and 3 new_modules (2 MB). Tests use these indexes directly, and
  // the 8 MB they expect for the suggested pair is 5 + 3. A changed size or age here changes those
  // numbers.
  void SetUp() override {
    // GoogleTest calls only the overriding SetUp, so the base fixture's has to be called by hand,
    // before anything is put in the tree.
    MainView::SetUp();
    make_project(tree, "home/code/rust-tool", "Cargo.toml", "target", 5 * MB, 90);
    // The bundle first: make_project then dates every entry of the project, the bundle's folder too.
    vornacle::test::set_age(tree.sparse_file("home/code/old-app/dist/bundle.js", 5 * MB / 2), 60 * DAY);
    make_project(tree, "home/code/old-app", "package.json", "node_modules", 3 * MB, 60);
    make_project(tree, "home/code/new-app", "package.json", "node_modules", 2 * MB, 0);
  }

  fs::path target() const { return path("home/code/rust-tool/target"); }
  fs::path old_modules() const { return path("home/code/old-app/node_modules"); }
  fs::path bundle() const { return path("home/code/old-app/dist"); }
  fs::path new_modules() const { return path("home/code/new-app/node_modules"); }

  // The prompt over a window in `mode`: dark or light as the window, in the window's font.
  void expect_prompt_look(const std::string& mode) {
    // The mode is saved before open(), so that the window finds it in the settings when it starts.
    autoclean::Settings settings;
    settings.mode = mode;
    autoclean::save_settings(settings);
    open();
    scan_folders({path("home/code")});
    ASSERT_TRUE(click("clear"));
    QMessageBox* box = prompt();
    ASSERT_NE(box, nullptr);
    const double lightness = box->palette().color(QPalette::Window).lightnessF();
    // One comparison serves both modes: "dark" needs a lightness below 0.5, and "light" needs one
    // that is not.
    EXPECT_EQ(lightness < 0.5, mode == "dark") << mode << ": " << lightness;
    EXPECT_EQ(box->font().family().toStdString(), "Geist");
    press(box, "Cancel");
  }
};

TEST_F(MainRoad, APickedFolderIsScannedGroupedAndPreSelected) {
  open();
  EXPECT_TRUE(shown("w-folder")) << "the window opens on its welcome page";
  EXPECT_TRUE(view->results.empty());
  EXPECT_FALSE(view->scanning);

  scan_folders({path("home/code")});
  EXPECT_EQ(pickers_opened, 1);
  EXPECT_FALSE(view->all_drives);
  // This and the group count below are ASSERTs because the lines after them index into the
  // vectors, which would read past the end if fewer entries came back.
  ASSERT_EQ(view->results.size(), 4u);
  // Largest first.
  EXPECT_EQ(view->results[0].item.path, target());
  EXPECT_EQ(view->results[1].item.path, old_modules());
  EXPECT_EQ(view->results[2].item.path, bundle());
  EXPECT_EQ(view->results[3].item.path, new_modules());
  EXPECT_TRUE(view->results[0].selected);
  EXPECT_TRUE(view->results[1].selected);
  EXPECT_FALSE(view->results[2].selected) << "check before clearing is never pre-selected";
  EXPECT_FALSE(view->results[3].selected) << "an active project is not pre-selected";

  const std::vector<ListRow::Header> groups = headers();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].group, ListGroup::Suggested);
  EXPECT_EQ(groups[0].count, 2u);
  EXPECT_EQ(groups[0].bytes, 8 * MB);
  EXPECT_EQ(groups[1].group, ListGroup::CheckFirst);
  EXPECT_EQ(groups[1].count, 1u);
  EXPECT_EQ(groups[2].group, ListGroup::ActiveProjects);
  EXPECT_EQ(groups[2].count, 1u);
  EXPECT_EQ(view->focused, std::optional<std::size_t>(0)) << "the focus rests on the first item";
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(shown(gui::ElementId("row", i))) << i;
  EXPECT_TRUE(shown("clear"));
  EXPECT_TRUE(view->last_scan_time.has_value());
}

TEST_F(MainRoad, RowsAndCheckboxesSelectAndFocus) {
  open();
  scan_folders({path("home/code")});
  // The index is 3, while the focus rests on 0 after the scan. The first click below therefore
  // meets a row without focus.
  const std::size_t fresh = *index_of(new_modules());

  // A first click only focuses; a click on the focused row flips it.
  ASSERT_TRUE(click(gui::ElementId("row", fresh)));
  EXPECT_EQ(view->focused, fresh);
  EXPECT_FALSE(view->results[fresh].selected);
  ASSERT_TRUE(click(gui::ElementId("row", fresh)));
  EXPECT_TRUE(view->results[fresh].selected);

  // A double click on a row that had no focus flips it at once.
  ASSERT_TRUE(click(gui::ElementId("row", 0), 2));
  EXPECT_EQ(view->focused, std::optional<std::size_t>(0));
  EXPECT_FALSE(view->results[0].selected);

  // The checkbox flips and focuses without the row's own click.
  ASSERT_TRUE(click(gui::ElementId("cb", fresh)));
  EXPECT_FALSE(view->results[fresh].selected);
  EXPECT_EQ(view->focused, fresh);
  ASSERT_TRUE(click(gui::ElementId("cb", 0)));
  EXPECT_TRUE(view->results[0].selected);

  // The details pane's "Select" flips the focused item.
  ASSERT_TRUE(click("a-sel"));
  EXPECT_FALSE(view->results[0].selected);

  // The group checkbox selects the whole group, then clears it.
  ASSERT_TRUE(click(gui::ElementId("head-cb", 0)));
  EXPECT_TRUE(view->results[0].selected);
  EXPECT_TRUE(view->results[1].selected);
  ASSERT_TRUE(click(gui::ElementId("head-cb", 0)));
  EXPECT_FALSE(view->results[0].selected);
  EXPECT_FALSE(view->results[1].selected);

  ASSERT_TRUE(click("a-reveal"));
  EXPECT_EQ(revealed, std::vector<fs::path>{target()});
}

TEST_F(MainRoad, KeepingAProjectDeselectsItAndIsSaved) {
  open();
  scan_folders({path("home/code")});
  const std::size_t modules = *index_of(old_modules());
  // This click only moves the focus from item 0, so the item is still selected when "a-keep" acts
  // on it. The deselection checked below comes from keeping.
  ASSERT_TRUE(click(gui::ElementId("row", modules)));
  ASSERT_TRUE(click("a-keep"));
  // The keep list holds the project's folder, not the node_modules folder that was focused.
  ASSERT_EQ(view->settings.keep, std::vector<fs::path>{path("home/code/old-app")});
  EXPECT_FALSE(view->results[modules].selected);
  // The file is searched for the path in its JSON form, as a Windows path has backslashes, which
  // JSON escapes.
  EXPECT_NE(vornacle::test::read_text(data_file("auto.json")).find(json_string(path("home/code/old-app"))),
            std::string::npos);

  // Not kept any longer: it stays deselected, and the next scan pre-selects it again.
  ASSERT_TRUE(click("a-keep"));
  EXPECT_TRUE(view->settings.keep.empty());
  EXPECT_FALSE(view->results[modules].selected);

  // Kept again, a new scan (from the settings page's folder picker) brings it in deselected.
  ASSERT_TRUE(click("a-keep"));
  next_pick = {path("home/code")};
  // The finished scan's state is held for comparison. Waiting until the view has another state
  // object makes sure the new scan has begun; otherwise wait_for_scan could be satisfied by the
  // scan that is already over.
  const auto first_scan = view->scan->state;
  on_folder(*view, {}, *window);
  ASSERT_TRUE(gui::test_support::spin_until([&] { return view->scan->state != first_scan; }));
  ASSERT_TRUE(wait_for_scan());
  // The new scan fills the results again, so the indexes are looked up afresh and not reused from
  // before.
  ASSERT_TRUE(index_of(old_modules()));
  EXPECT_FALSE(view->results[*index_of(old_modules())].selected);
  // The other idle project is still pre-selected, which shows that the keep list alone held the
  // first one back.
  EXPECT_TRUE(view->results[*index_of(target())].selected);
}

TEST_F(MainRoad, ClearMovesTheSelectionToTheTrashAndCountsIt) {
  open();
  scan_folders({path("home/code")});
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Move 2 items (8.00 MB) to the Recycle Bin?");
  EXPECT_EQ(box->informativeText().toStdString(),
            "Everything listed comes back when you reinstall or rebuild. You can restore it until you empty "
            "the bin.");
  EXPECT_EQ(buttons_of(box), (std::vector<std::string>{"Move to Recycle Bin", "Cancel"}));
  press(box, "Move to Recycle Bin");
  // The clear starts some time after the button press. Either sign of it will do, since a quick
  // clear may already have replaced its busy text with the notice when this looks.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->busy.has_value() || view->notice; }));
  ASSERT_TRUE(wait_for_clear());

  expect_in_trash(target());
  expect_in_trash(old_modules());
  EXPECT_FALSE(fs::exists(target()));
  EXPECT_FALSE(fs::exists(old_modules()));
  EXPECT_TRUE(fs::exists(new_modules())) << "what was not selected stays";
  ASSERT_TRUE(view->notice);
  EXPECT_EQ(view->notice->text, "Cleared 2 items and got back 8.00 MB.");
  EXPECT_FALSE(view->notice->error);
  ASSERT_EQ(view->results.size(), 2u);
  EXPECT_EQ(autoclean::load_totals().bytes, 8 * MB);
  EXPECT_EQ(autoclean::load_totals().items, 2u);

  // The next clear adds the running total to its notice.
  ASSERT_TRUE(click(gui::ElementId("cb", *index_of(new_modules()))));
  ASSERT_TRUE(click("clear"));
  box = prompt();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Move 1 items (2.00 MB) to the Recycle Bin?");
  press(box, "Move to Recycle Bin");
  // The first clear has already left a notice, so a notice can't tell that the second one is done.
  // The number of rows can: it falls from 2 to 1.
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->results.size() == 1; }, 30s));
  ASSERT_TRUE(wait_for_clear());
  // The second clear frees 2 MB and the saved total before it was 8 MB, so the notice names 2.00
  // MB and a running total of 10 MB.
  EXPECT_EQ(view->notice->text, "Cleared 1 items and got back 2.00 MB. " + format_total(10 * MB) +
                                    " freed with Vornacle so far.");
  EXPECT_EQ(autoclean::load_totals().bytes, 10 * MB);
}

TEST_F(MainRoad, PermanentClearDeletesWithoutTheTrash) {
  open();
  scan_folders({path("home/code")});
  // The mode is switched before "clear" is clicked, as the prompt's text and buttons depend on it.
  on_window_permanent_mode(*view, {}, *window);
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Permanently delete 2 items (8.00 MB)?");
  EXPECT_EQ(box->informativeText().toStdString(), "This skips the bin and can't be undone.");
  EXPECT_EQ(buttons_of(box), (std::vector<std::string>{"Delete permanently", "Cancel"}));
  press(box, "Delete permanently");
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->results.size() == 2; }, 30s));
  ASSERT_TRUE(wait_for_clear());
  EXPECT_FALSE(fs::exists(target()));
  EXPECT_FALSE(fs::exists(old_modules()));
  // Passing false turns the check round: the folder must not be in the trash.
  expect_in_trash(target(), false);
  EXPECT_TRUE(fs::exists(path("home/code/rust-tool/Cargo.toml"))) << "only the item itself goes";
  EXPECT_EQ(view->notice->text, "Cleared 2 items and got back 8.00 MB.");
  EXPECT_EQ(autoclean::load_totals().bytes, 8 * MB);
}

TEST_F(MainRoad, TheConfirmationIsDarkOverADarkWindow) {
  expect_prompt_look("dark");
}

TEST_F(MainRoad, TheConfirmationIsLightOverALightWindow) {
  expect_prompt_look("light");
}

TEST_F(MainRoad, ACancelledOrClosedConfirmationClearsNothing) {
  open();
  scan_folders({path("home/code")});
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  press(box, "Cancel");
  // The cancelled box has to be gone before the next click, or prompt() could return the old box
  // instead of the new one.
  ASSERT_TRUE(gui::test_support::spin_until(
      [] { return gui::test_support::find_top_level<QMessageBox>() == nullptr; }));
  ASSERT_TRUE(click("clear"));
  box = prompt();
  ASSERT_NE(box, nullptr);
  // This ends the dialog without pressing any of its buttons, unlike the Cancel above.
  box->done(QDialog::Rejected);
  (void)gui::test_support::spin_until([] { return false; }, 300ms);
  // The condition of the wait above is never true, so it runs for its full 300 ms. A clear started
  // by mistake has that time to show itself before these checks.
  EXPECT_FALSE(view->busy);
  EXPECT_FALSE(view->notice);
  EXPECT_EQ(view->results.size(), 4u);
  EXPECT_TRUE(fs::exists(target()));
  EXPECT_TRUE(fs::exists(old_modules()));
  // The totals file is not even created when nothing was cleared.
  EXPECT_FALSE(fs::exists(data_file("totals.json")));
}

// Escape and the close button cancel every clear; Return moves to the Recycle Bin but never deletes
// for good.
TEST_F(MainRoad, EscapeTheCloseButtonAndReturnOnAPermanentDeleteClearNothing) {
  open();
  scan_folders({path("home/code")});
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  // Return presses the default button, so in this mode it would start the clear. That is why only
  // Escape is tried here, and Return only in the permanent mode below, where the default is
  // Cancel.
  EXPECT_EQ(default_button_of(box), "Move to Recycle Bin");
  leave_prompt(box, "Escape");

  on_window_permanent_mode(*view, {}, *window);
  for (const char* way : {"Escape", "close", "Return"}) {
    ASSERT_TRUE(click("clear"));
    box = prompt();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(default_button_of(box), "Cancel");
    leave_prompt(box, way);
  }
  (void)gui::test_support::spin_until([] { return false; }, 300ms);
  EXPECT_FALSE(view->busy);
  EXPECT_FALSE(view->notice);
  EXPECT_EQ(view->results.size(), 4u);
  EXPECT_TRUE(fs::exists(target()));
  EXPECT_TRUE(fs::exists(old_modules()));
}

TEST_F(MainRoad, AnItemThatVanishedBeforeTheClearIsGoneAndTheRestIsCleared) {
  open();
  scan_folders({path("home/code")});
  // Gone behind the window's back between the scan and the clear: nothing is left to clear.
  fs::remove_all(old_modules());
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  press(box, "Move to Recycle Bin");
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->notice.has_value(); }, 30s));
  // A path that no longer exists counts as cleared, not as a failure, and its row goes like that
  // of the item that was really moved.
  EXPECT_FALSE(view->notice->error) << view->notice->text;
  expect_in_trash(target());
  EXPECT_FALSE(index_of(old_modules()));
  EXPECT_FALSE(index_of(target()));
  EXPECT_EQ(view->results.size(), 2u);
  frame();
}

TEST_F(MainRoad, AFailingItemIsNamedInTheNoticeAndItsRowStays) {
  // A Docker item whose prune command fails, as when the daemon is not running.
#ifdef _WIN32
  // Windows runs no shell script: the system's own command interpreter says it and fails.
  const std::optional<fs::path> system = platform::system_programs_folder();
  ASSERT_TRUE(system.has_value());
  // cmd sends the echoed text to the error stream with ">&2", and the "&" after it then runs "exit
  // 1", so the command both gives a reason and fails.
  const std::vector<std::string> prune = {(*system / "cmd.exe").string(), "/c",
                                          "echo Cannot connect to the Docker daemon>&2& exit 1"};
#else
  const fs::path docker =
      tree.file("bin/docker", "#!/bin/sh\necho 'Cannot connect to the Docker daemon' >&2\nexit 1\n");
  // The script needs the execute permission; without it the command could not be started and its
  // own message would never be printed.
  fs::permissions(docker, fs::perms::owner_all);
  const std::vector<std::string> prune = {docker.string(), "image", "prune", "-a", "-f"};
#endif
  open();
  scan_folders({path("home/code")});
  scanner::ScanItem item;
  item.path = "Docker images";
  item.label = "Unused images";
  item.bytes = 1 << 20;
  // Being suggested gets the item pre-selected when the view takes it in, so it joins the clear
  // without a click. With its 1 MB the prompt counts 3 items and 9.00 MB.
  item.suggested = true;
  item.kind = scanner::ItemKind::Docker;
  item.action.form = scanner::ClearAction::Command{prune};
  {
    // The scan's state is shared with the scanning side, so its items are changed only under its
    // mutex. The view copies the new item over later, which is why the test then waits for a fifth
    // result.
    std::lock_guard lock(view->scan->state->mutex);
    view->scan->state->state.items.push_back(item);
  }
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->results.size() == 5; }));
  ASSERT_TRUE(click("clear"));
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Move 3 items (9.00 MB) to the Recycle Bin?");
  press(box, "Move to Recycle Bin");
  ASSERT_TRUE(gui::test_support::spin_until([this] { return view->notice.has_value(); }, 30s));
  EXPECT_TRUE(view->notice->error);
  // The reason in the notice is the text the command wrote to its error stream. The two folders
  // are still cleared and counted, so one failure does not stop the others.
  EXPECT_EQ(
      view->notice->text,
      "Cleared 2 (8.00 MB), 1 failed: Cannot connect to the Docker daemon. Drives without a Recycle Bin or "
      "Trash (some USB and SD cards) need permanent delete.");
  expect_in_trash(target());
  expect_in_trash(old_modules());
  EXPECT_TRUE(index_of("Docker images")) << "the failed row stays";
  EXPECT_EQ(view->results.size(), 3u);
  // Only what was really cleared is added to the total: 5 + 3 MB, without the failed item's 1 MB.
  EXPECT_EQ(autoclean::load_totals().bytes, 8 * MB);
}

TEST_F(MainRoad, TheKeyboardWalksSelectsKeepsAndAsksToClear) {
  open();
  scan_folders({path("home/code")});
  // Each key is followed by a frame, so the next key meets a window that is up to date. The second
  // argument sets the first modifier, ctrl.
  const auto key = [this](std::string name, bool ctrl = false) {
    window->key_down(gui::KeyEvent{std::move(name), "", gui::Modifiers{ctrl, false, false, false}, false});
    frame();
  };
  frame();
  ASSERT_EQ(view->focused, std::optional<std::size_t>(0));
  key("down");
  EXPECT_EQ(view->focused, std::optional<std::size_t>(1));
  // From item 1 these three presses go to 2, to 3 and then nowhere, as the list does not wrap
  // round to its start.
  key("down");
  key("down");
  key("down");
  EXPECT_EQ(view->focused, std::optional<std::size_t>(3)) << "the last item keeps the focus";
  EXPECT_FALSE(view->results[3].selected);
  key("space");
  EXPECT_TRUE(view->results[3].selected);
  key("enter");
  EXPECT_FALSE(view->results[3].selected);
  // Ctrl+K and Ctrl+R act on the focused item, which is still the last one.
  key("k", true);
  EXPECT_EQ(view->settings.keep, std::vector<fs::path>{path("home/code/new-app")});
  key("r", true);
  EXPECT_EQ(revealed, std::vector<fs::path>{new_modules()});
  key("up");
  EXPECT_EQ(view->focused, std::optional<std::size_t>(2));
  key("backspace", true);
  QMessageBox* box = prompt();
  ASSERT_NE(box, nullptr);
  // Space and Enter flipped item 3 on and off again, so the selection is what the scan chose: the
  // two suggested items.
  EXPECT_EQ(box->text().toStdString(), "Move 2 items (8.00 MB) to the Recycle Bin?");
  press(box, "Cancel");
}

TEST_F(MainRoad, NothingIsAskedWhileNothingIsSelectedOrAScanRuns) {
  open();
  scan_folders({path("home/code")});
  for (ResultRow& row : view->results) row.selected = false;
  view->confirm_clear(*window);
  // A null result means that no box appeared within the 300 ms given.
  EXPECT_EQ(prompt(300ms), nullptr);
  // From here on there is a selection, so only the flag set by hand can hold the prompt back. Each
  // flag is taken away before the next is tried, so that each is tested alone.
  view->results[0].selected = true;
  view->scanning = true;
  view->confirm_clear(*window);
  EXPECT_EQ(prompt(300ms), nullptr);
  view->scanning = false;
  view->busy = "Clearing 1 items\u2026";
  view->confirm_clear(*window);
  EXPECT_EQ(prompt(300ms), nullptr);
  view->busy.reset();
}

}  // namespace
}  // namespace vornacle::ui::test
