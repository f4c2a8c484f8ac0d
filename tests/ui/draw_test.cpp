// The main window's drawing, read through its element ids: the bands, the header, the list rows, the
// details pane and the pages.
#include "ui/window/draw.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/draw_support.h"
#include "support/temp_tree.h"
#include "ui/core/handlers.h"

namespace vornacle::ui {
namespace {

using drawing::DrawnView;
using drawing::item;
using drawing::texts;
using drawing::texts_of;
using scanner::ItemKind;

// Takes an optional so that texts_of() can be passed straight in: an element that isn't drawn
// gives no text, and the answer is then false. A negative check therefore passes both when the
// text is missing and when the element is.
bool has(const std::optional<std::string>& haystack, std::string_view needle) {
  return haystack && haystack->find(needle) != std::string::npos;
}

// Every text run that reads `text` exactly, anywhere under `node`.
void text_nodes(const gui::Node& node, std::string_view text, std::vector<const gui::Node*>& out) {
  // The whole run has to equal `text`. A label such as "Drive" inside a longer sentence isn't
  // collected.
  if (node.kind == gui::NodeKind::Text && node.text == text) out.push_back(&node);
  for (const auto& c : node.children) text_nodes(*c, text, out);
}

// Where the value of a detail line sits against its label: beside it on the same line, or on a line of
// its own under it, starting at the label's left edge. (The list may show the same text elsewhere.)
enum class Placed { Beside, Under, Elsewhere };
// The label has to be drawn exactly once, or no line can be picked out and the answer is
// Elsewhere. The value may be drawn several times: the first copy that sits beside or under the
// label decides, and copies in other places are passed over.
Placed value_placed(const gui::Node& root, std::string_view label, std::string_view value) {
  std::vector<const gui::Node*> labels, values;
  text_nodes(root, label, labels);
  text_nodes(root, value, values);
  if (labels.size() != 1) return Placed::Elsewhere;
  const gui::Rect l = labels.front()->bounds;
  for (const gui::Node* v : values) {
    const gui::Rect b = v->bounds;
    // Sharing a line means that the vertical spans overlap, not that the tops are equal, so label
    // and value may differ in height. The value also has to start past the label's right edge.
    if (b.x > l.right() && b.y < l.bottom() && b.bottom() > l.y) return Placed::Beside;
    // The value's top may lie anywhere from the label's bottom to just short of one label height
    // further down. With a label at y 100 and 20 high that is 120 up to, but not including, 140.
    // The left edges must match exactly.
    if (b.y >= l.bottom() && b.y < l.bottom() + l.height && b.x == l.x) return Placed::Under;
  }
  return Placed::Elsewhere;
}

// Reads the tree drawn last, so a change to the view shows here after the next frame(). A missing
// element and one without a listener both give false; where the difference matters, the tests also
// check the element's text.
bool clickable(const gui::Window& window, const gui::ElementId& id) {
  const gui::Node* n = window.find(id);
  return n != nullptr && !n->click.empty();
}

// The steps share one view and build on each other: the selection made in the second step, and the
// size filter with it, stay in force to the end.
TEST(StatusBar, CountsTheSelectionAndEnablesClearOnlyWhenItCan) {
  DrawnView d;
  d.add(item("/p/a/node_modules", 2048, ItemKind::Deps, true), false);
  d.add(item("/p/b/node_modules", 4096), false);
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "0 selected"));
  EXPECT_EQ(texts_of(d.window, "clear"), "Clear 0 B");
  EXPECT_FALSE(clickable(d.window, "clear")) << "a disabled Clear has no listener";

  d.view->results[0].selected = true;
  // The limit is 1,048,576 bytes, so the 2048 and 4096 byte items both drop out of the list. The
  // bar must still report the one selected item and its 2.00 KB, because that is what a clear
  // would take.
  d.view->palette.chips.push_back({FilterChip::Size{1u << 20}});  // hides it: hidden selections still count
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "1 selected"));
  EXPECT_EQ(texts_of(d.window, "clear"), "Clear 2.00 KB");
  EXPECT_TRUE(clickable(d.window, "clear"));
  EXPECT_TRUE(has(texts(*d.window.root()), "Moves to the Recycle Bin"));

  // A running scan takes away the listener but leaves the label, so the size stays readable while
  // Clear is disabled.
  d.view->scanning = true;
  d.frame();
  EXPECT_EQ(texts_of(d.window, "clear"), "Clear 2.00 KB");
  EXPECT_FALSE(clickable(d.window, "clear"));

  d.view->scanning = false;
  // The busy text replaces the label as it stands. Its count of 3 comes from the string and has
  // nothing to do with the one item selected here.
  d.view->busy = "Clearing 3 items\u2026";
  d.view->permanent = true;
  d.frame();
  EXPECT_EQ(texts_of(d.window, "clear"), "Clearing 3 items\u2026");
  EXPECT_FALSE(clickable(d.window, "clear"));
  EXPECT_TRUE(has(texts(*d.window.root()), "Deletes permanently"));
  EXPECT_EQ(d.window.find("clear")->style.text.colour, gui::white());
}

TEST(UpdateBanner, ShowsAnOfferUntilLaterAndAnInstallAlways) {
  DrawnView d;
  // The expected sentence spells out the running version, 0.2.0, next to the offered one, so it
  // has to change along with that version.
  d.view->update.value = UpdateState::Available{update::Release{"0.3.1", "", ""}};
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "Vornacle 0.3.1 is available. You have 0.2.0."));
  EXPECT_EQ(texts_of(d.window, "update-later"), "Later");
  EXPECT_EQ(texts_of(d.window, "update-now"), "Update and restart") << "the test binary has a path";
  d.view->update_dismissed = true;
  d.frame();
  EXPECT_FALSE(texts_of(d.window, "update-now"));
  EXPECT_FALSE(has(texts(*d.window.root()), "is available"));
  // update_dismissed is still true from the step above. "Later" hides an offer, but an install
  // that is under way must show regardless, and without a "Later" button.
  d.view->update.value = UpdateState::Installing{"0.3.1"};
  d.frame();
  EXPECT_TRUE(
      has(texts(*d.window.root()), "Installing Vornacle 0.3.1\u2026 It reopens by itself when it's done."));
  EXPECT_FALSE(texts_of(d.window, "update-later"));
  for (UpdateState state : {UpdateState{UpdateState::Idle{}}, UpdateState{UpdateState::Checking{}},
                            UpdateState{UpdateState::UpToDate{}}, UpdateState{UpdateState::Failed{"no"}}}) {
    d.view->update = state;
    d.frame();
    // "Vornacle 0." occurs in both the offer's and the install's sentence, so this one check rules
    // out either banner in the four states that have nothing to show.
    EXPECT_FALSE(has(texts(*d.window.root()), "Vornacle 0."));
  }
}

TEST(Header, StatusTextScanAndStopAndTheEndControl) {
  DrawnView d;
  d.frame();
  EXPECT_TRUE(has(texts_of(d.window, "search"), "Search or filter by language, project, age, size"));
  EXPECT_TRUE(has(texts_of(d.window, "search"), "Ctrl F"));
  EXPECT_TRUE(clickable(d.window, "scan"));

  // Sizes are counted in powers of 1024: 3 GB and 2 GB given as shifted bytes add up to the "5.00
  // GB" expected below.
  d.add(item("/p/a/node_modules", 3ull << 30));
  d.add(item("/p/b/node_modules", 2ull << 30));
  d.view->busy = "Clearing 1 items\u2026";
  d.frame();
  EXPECT_TRUE(has(texts_of(d.window, "search"), "2 \u00b7 5.00 GB"));
  EXPECT_FALSE(clickable(d.window, "scan")) << "Scan does nothing while a clear runs";

  // `busy` is still set from the step before, and the scan's progress has to show all the same.
  // Stop takes the place of Scan, so the two are not drawn together.
  d.view->scanning = true;
  d.view->folders_walked = 12345;
  d.frame();
  EXPECT_TRUE(has(texts_of(d.window, "search"), "Scanning \u00b7 12,345 folders"));
  EXPECT_FALSE(d.window.find("scan"));
  EXPECT_TRUE(clickable(d.window, "stop"));

  d.view->scanning = false;
  // 1 << 40 bytes reads as "1024 GB" because the chip stays in gigabytes. It hides both items, and
  // the header's count falls to zero: the header counts what is visible, whereas the status bar
  // counts what is selected, hidden or not.
  d.view->palette.chips.push_back({FilterChip::Size{1ull << 40}});
  d.frame();
  EXPECT_TRUE(has(texts_of(d.window, "search"), "0 \u00b7 0 B"));
  EXPECT_EQ(texts_of(d.window, "clear-filters"), "Clear");
  EXPECT_EQ(texts_of(d.window, gui::ElementId("chip", 0)), "Over 1024 GB|Size|\u00d7");
  // The chip is still there, but an open palette claims the end of the search field, so "Esc"
  // shows where "Clear" was.
  d.view->palette.palette_open = true;
  d.frame();
  EXPECT_FALSE(d.window.find("clear-filters"));
  EXPECT_TRUE(has(texts_of(d.window, "search"), "Esc"));
}

TEST(KeptPaths, AKeptPathGivenThroughALinkCoversTheItemsFoundInItsTarget) {
  // The scan finds items by their canonical paths; a kept path may be stored in another form, such as
  // a link to the project. The rows, the details, the group checkbox and the keep action must all see
  // it as the tick does when the items arrive.
  test::TempTree tree;
  DrawnView d;
  // The item lies under code/app while the kept entry will say links/app. The two paths share no
  // prefix below the tree's root, so comparing them as text would find no match.
  const auto real = item(tree.folder("code/app/node_modules"), 512, ItemKind::Deps, true);
  const std::filesystem::path link = tree.link("links/app", tree.path("code/app"));
  d.view->change_settings([&](autoclean::Settings& s) { s.keep = {link}; });
  d.add(real, false);
  d.frame();
  // The texts of a row are joined with a bar. The empty place between the two bars is the idle
  // time, which this item doesn't have.
  EXPECT_EQ(texts_of(d.window, gui::ElementId("row", 0)), "app|node_modules||\u00b7 kept|512 B");
  EXPECT_EQ(texts_of(d.window, "a-keep"), "Stop keeping this project|Ctrl|K");
  // The handler is called directly with result 0 as the whole group and nothing in it selected.
  // The item is also a suggested one, so being kept is what holds the tick back.
  on_head_cb(*d.view, {0}, GroupCheck::None, gui::ClickEvent{}, d.window);
  EXPECT_FALSE(d.view->results[0].selected) << "the group checkbox leaves kept items alone";
  // An empty list afterwards shows that the link's entry was found through its target and removed.
  // Comparing paths as text would have left it there and could have added the item's own project
  // as a second entry.
  d.view->toggle_keep(0, d.window);
  EXPECT_TRUE(d.view->settings.keep.empty()) << "stop keeping removes the link's entry";
  d.frame();
  EXPECT_EQ(texts_of(d.window, "a-keep"), "Keep this project|Ctrl|K");
}

TEST(ListRows, HeadersCountTheirVisibleItemsAndItemsShowTheirLabels) {
  test::TempTree tree;
  DrawnView d;
  auto shop = item(tree.folder("code/shop/node_modules"), 2048, ItemKind::Deps, true);
  shop.idle_days = 94;
  d.add(shop, true);
  d.add(item(tree.folder("code/api/node_modules"), 1024, ItemKind::Deps, true), false);
  // Not suggested, so it falls under "Active projects", while the two items above make up
  // "Suggested" with 2048 + 1024 = 3072 bytes, or 3.00 KB.
  d.add(item(tree.folder("code/kept/node_modules"), 512), false);
  d.view->settings.keep = {tree.path("code/kept")};
  // The keep list was written straight into the settings after the items had been added, so the
  // view has to be told. The test above goes through change_settings before it adds its item and
  // needs no such call.
  d.view->keep_changed();
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "Suggested|2 items|3.00 KB"));
  EXPECT_TRUE(has(texts(*d.window.root()), "Active projects|1 item|512 B"));
  EXPECT_EQ(texts_of(d.window, gui::ElementId("row", 0)), "shop|node_modules|idle 3 months|2.00 KB");
  // Row ids count items and skip the group headers: this is row 2 although two headers stand above
  // it.
  EXPECT_EQ(texts_of(d.window, gui::ElementId("row", 2)), "kept|node_modules||\u00b7 kept|512 B");
  EXPECT_EQ(d.window.find(gui::ElementId("row", 0))->style.background, light_palette().highlight);
  EXPECT_FALSE(d.window.find(gui::ElementId("row", 0))->hover) << "the focused row has no hover look";
  // Asserted because the next line reads through the hover style, which is optional.
  ASSERT_TRUE(d.window.find(gui::ElementId("row", 1))->hover);
  EXPECT_EQ(d.window.find(gui::ElementId("row", 1))->hover->background, light_palette().hover);

  // Some selected: the header's click selects the rest.
  ASSERT_TRUE(d.window.simulate_click(gui::ElementId("head-cb", 0)));
  EXPECT_TRUE(d.view->results[1].selected);
  // Draws the header again, so that the second click starts from a group that is now fully
  // selected.
  d.frame();
  ASSERT_TRUE(d.window.simulate_click(gui::ElementId("head-cb", 0)));
  EXPECT_FALSE(d.view->results[0].selected) << "all selected: the click deselects them";
}

TEST(DetailsPane, AProjectItemOnDisk) {
  test::TempTree tree;
  DrawnView d;
  auto shop = item(tree.folder("code/shop/node_modules"), 2048, ItemKind::Deps, true);
  shop.reason = "Project idle 94 days; regenerates on next build";
  // Zero days reads "used today". The reason above keeps its 94 days, since it is shown as given
  // and not worked out from this field.
  shop.idle_days = 0;
  shop.uncommitted = true;
  d.add(shop, true);
  // Both mounts contain the item, and the outer one comes first. Taking the first match would name
  // "/", so the longest mount has to win.
  d.view->drives = {scanner::Drive{"/", "Local disk"}, scanner::Drive{tree.root(), "Inner"}};
  d.frame();
  const std::string all = texts(*d.window.root());
  EXPECT_TRUE(has(all, "shop|/ node_modules|2.00 KB"));
  EXPECT_TRUE(has(all, "Suggested \u00b7 Project idle 94 days; regenerates on next build"));
  EXPECT_TRUE(has(all, "This repo has uncommitted changes, so it isn't pre-selected or auto-cleaned."));
  EXPECT_TRUE(has(all, "Last change|used today"));
  EXPECT_TRUE(has(all, "Comes back with|npm install"));
  EXPECT_TRUE(has(all, "Drive|" + tree.root().string() + " Inner")) << "the innermost drive";
  // Short values keep the label, leader and value on one line.
  EXPECT_EQ(value_placed(*d.window.root(), "Comes back with", "npm install"), Placed::Beside);
  EXPECT_EQ(value_placed(*d.window.root(), "Last change", "used today"), Placed::Beside);
  EXPECT_EQ(texts_of(d.window, "a-sel"), "Deselect|Space");
  EXPECT_EQ(texts_of(d.window, "a-keep"), "Keep this project|Ctrl|K");
  EXPECT_EQ(texts_of(d.window, "a-reveal"), "Reveal in Explorer|Ctrl|R");
}

// Names are any bytes the system allows: a right-to-left override in a project's name would draw
// "bidi\u202Egnp.exe" as "bidiexe.png", one at the end of a mount point would turn its drive row
// around. The list, the details and the settings page's drives show them as the command line does.
TEST(DrawnNames, ControlAndBidirectionalCharactersAreWrittenOut) {
  test::TempTree tree;
  DrawnView d;
  const std::filesystem::path mount = tree.folder("mnt\u202Eevil");
  d.add(item(tree.folder("mnt\u202Eevil/bidi\u202Egnp.exe/node_modules"), 2048, ItemKind::Deps, true));
  d.view->drives = {scanner::Drive{mount, "Data\x1b[2J", 100, 50, false}};
  d.view->focused = 0;
  d.frame();
  // Just the root goes through path_text, as its form depends on the system. The escape is spelled
  // out by hand, so a change in how the override is written fails here.
  const std::string escaped_mount = platform::path_text(tree.root() / "mnt") + "\\u202eevil";
  EXPECT_TRUE(has(texts_of(d.window, gui::ElementId("row", 0)), "bidi\\u202egnp.exe|node_modules"));
  const std::string all = texts(*d.window.root());
  EXPECT_TRUE(has(all, "bidi\\u202egnp.exe|/ node_modules|2.00 KB")) << all;
  EXPECT_TRUE(has(all, "Drive|" + escaped_mount + " Data\\x1b[2J")) << all;
  // The needle here is the character itself, with a single backslash in the source, unlike the
  // doubled ones above that stand for the written-out form.
  EXPECT_EQ(all.find("\u202e"), std::string::npos) << "no override reaches the drawing";

  d.view->settings_open = true;
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), escaped_mount + " Data\\x1b[2J")) << "the drive row";
}

TEST(DetailsPane, ADockerItemManagedByTheTool) {
  DrawnView d;
  auto docker = item("docker:/images", 6ull << 30, ItemKind::Docker, false, true);
  docker.label = "Unused Docker images";
  docker.ecosystem = "Docker";
  // The "Review: " prefix is not shown: the pane puts "Check before clearing: " in its place and
  // ends the sentence with a full stop.
  docker.reason = "Review: images not used by any container";
  // The command line in the pane drops the program's folder, so "/usr/bin/docker" appears as
  // "docker", and the arguments follow unchanged.
  docker.action.form =
      scanner::ClearAction::Command{{"/usr/bin/docker", "image", "prune", "--all", "--force"}};
  d.add(docker);
  d.frame();
  const std::string all = texts(*d.window.root());
  EXPECT_TRUE(has(all, "Docker \u00b7 |managed by the tool|Unused Docker images|6.00 GB"));
  EXPECT_TRUE(has(all, "Check before clearing: images not used by any container."));
  EXPECT_TRUE(has(all, "Comes back with|pulled or built again when needed"));
  EXPECT_TRUE(has(all,
                  "Cleared with|docker image prune --all --force|Runs the tool's own cleanup, so it can't be "
                  "restored from the Recycle Bin."));
  EXPECT_FALSE(has(all, "Drive"));
  // Values too long to sit beside their label with a readable leader go under it, at full width, whole.
  EXPECT_EQ(value_placed(*d.window.root(), "Comes back with", "pulled or built again when needed"),
            Placed::Under);
  EXPECT_EQ(value_placed(*d.window.root(), "Cleared with", "docker image prune --all --force"),
            Placed::Under);
  EXPECT_FALSE(d.window.find("a-reveal"));
  EXPECT_EQ(texts_of(d.window, "a-sel"), "Select|Space");
}

TEST(DetailsPane, NothingFocused) {
  DrawnView d;
  // With no results and no scan the welcome page would be drawn instead. A running scan brings up
  // the list and the details pane while both are still empty.
  d.view->scanning = true;
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()),
                  "Nothing picked|Move through the list with the arrow keys to see details here."));
  EXPECT_FALSE(d.window.find("a-sel"));
}

TEST(RebuildHint, FollowsTheKindTheFolderAndTheEcosystem) {
  struct Case {
    ItemKind kind;
    const char* label;
    const char* ecosystem;
    const char* hint;
  };
  // Global, toolchain, cache and dependency rows show one hint per kind. Build rows depend on
  // folder and ecosystem together: "dist" gives an npm hint for TypeScript but the general one for
  // Python. "Target" with a capital also gets the general hint, so the folder's name is compared
  // by case.
  const Case cases[] = {
      {ItemKind::Global, "npm", "npm", "refills on next install"},
      {ItemKind::Toolchain, "x", "Rust", "install that version again"},
      {ItemKind::Build, "build", "Gradle", "gradle build"},
      {ItemKind::Build, "build", "Node.js", "npm run build"},
      {ItemKind::Build, "dist", "Python", "rebuild the project"},
      {ItemKind::Build, "dist", "TypeScript (JS)", "npm run build"},
      {ItemKind::Build, "target", "Rust", "cargo build"},
      {ItemKind::Build, "target", "Maven", "mvn package"},
      {ItemKind::Build, "Target", "Rust", "rebuild the project"},
      {ItemKind::Cache, "__pycache__", "Python", "automatic"},
      {ItemKind::Deps, "node_modules", "Node.js", "npm install"},
  };
  for (const Case& c : cases) {
    scanner::ScanItem i;
    i.kind = c.kind;
    i.label = c.label;
    i.ecosystem = c.ecosystem;
    EXPECT_EQ(rebuild_hint(i), c.hint) << c.label << " " << c.ecosystem;
  }
}

TEST(Pages, WelcomeEmptyAndTheListPlaceholder) {
  DrawnView d;
  d.frame();
  EXPECT_EQ(texts_of(d.window, "w-scan"), "Scan all drives");
  EXPECT_EQ(texts_of(d.window, "w-folder"), "Choose a folder\u2026");
  EXPECT_FALSE(d.window.find("clear")) << "no status bar on the welcome page";
  d.view->busy = "Clearing 1 items\u2026";
  d.frame();
  // Faded, yet it keeps its listener, unlike the header's Scan button, which loses it while a
  // clear runs.
  EXPECT_EQ(d.window.find("w-scan")->style.opacity, 0.4f);
  EXPECT_TRUE(clickable(d.window, "w-scan")) << "a click still starts the scan";

  d.view->busy.reset();
  // A finished scan time with no results turns the welcome page into the "found no" page. 12340 ms
  // is shown as 12.3s.
  d.view->last_scan_time = std::chrono::milliseconds(12340);
  // Three of the four are on, and the sentence counts those. One drive gives the singular further
  // down, and with all_drives off the list isn't counted at all.
  d.view->drive_on = {true, false, true, true};
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root(), ' '),
                  "Vornacle checked 3 drives in 12.3s and found no dependencies, build "
                  "output, caches or old installers."));
  EXPECT_EQ(texts_of(d.window, "e-scan"), "Scan all drives");
  d.view->drive_on = {false, true};
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root(), ' '), "Vornacle checked 1 drive in 12.3s"));
  d.view->all_drives = false;
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root(), ' '), "Vornacle checked the folder you chose in 12.3s"));

  d.view->scanning = true;
  d.view->current_folder = std::string(20, 'x') + "\u00e9" + std::string(59, 'y');
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "Looking in \u00e9" + std::string(59, 'y')));
  d.view->scanning = false;
  d.add(item("/p/a/node_modules", 10));
  // 10 bytes is under the limit of 100, so the one result is hidden. The message has to blame the
  // filters and not claim that nothing was found.
  d.view->palette.chips.push_back({FilterChip::Size{100}});
  d.frame();
  EXPECT_TRUE(has(texts(*d.window.root()), "Nothing matches these filters."));
}

TEST(Render, TheSettingOrTheWindowPicksTheTheme) {
  DrawnView d;
  // The window says light while the setting says dark, so the first frame shows that the setting
  // wins. With "system" the window's answer counts.
  d.window.set_appearance_source([] { return gui::Appearance::Light; });
  d.view->settings.mode = "dark";
  d.frame();
  EXPECT_TRUE(d.view->dark);
  EXPECT_EQ(d.window.root()->style.background, dark_palette().bg);
  d.view->settings.mode = "system";
  d.frame();
  EXPECT_FALSE(d.view->dark);
  // No setting changes here: the next frame has to ask the window again for the switch to be
  // noticed.
  d.window.set_appearance_source([] { return gui::Appearance::Dark; });
  d.frame();
  EXPECT_TRUE(d.view->dark);
}

TEST(Render, AHundredThousandResultsBuildOnlyTheRowsInView) {
  DrawnView d;
  // Every third item, from 0 to 99999, is both suggested and selected: 99999 / 3 + 1 = 33334, the
  // number the status bar must show at the end.
  for (std::size_t i = 0; i < 100000; ++i) {
    d.add(item("/p/project-" + std::to_string(i) + "/node_modules", 100000 - i, ItemKind::Deps, i % 3 == 0),
          i % 3 == 0);
  }
  d.frame();
  ASSERT_EQ(d.view->rows.size(), 100002u) << "two groups, each with its header";
  const gui::Node* list = d.window.find("lines");
  ASSERT_NE(list, nullptr);
  // The rows exist as data for all results, but the drawn list may hold no more than a screenful,
  // however many there are. Without that limit each frame would build a hundred thousand rows.
  EXPECT_LE(list->children.size(), 30u);
  EXPECT_TRUE(has(texts_of(d.window, "search"), "100000 \u00b7 "));
  EXPECT_TRUE(has(texts(*d.window.root()), "33334 selected"));
}

}  // namespace
}  // namespace vornacle::ui
