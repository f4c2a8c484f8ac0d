// Texts longer than their boxes, as the window lays them out: each drawn line ends inside the box
// that holds it, and a line that had to be cut ends with "…" (a path loses its middle instead).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "support/draw_support.h"
#include "support/temp_tree.h"
#include "ui/core/model/chip.h"
#include "ui/gallery/settings_screens.h"

namespace vornacle::ui::test {
namespace {

using drawing::DrawnView;
using drawing::item;

constexpr std::string_view ELLIPSIS = "\u2026";

// The drawn text runs under `node`, in tree order.
void text_runs(const gui::Node& node, std::vector<const gui::Node*>& out) {
  if (node.kind == gui::NodeKind::Text && !node.lines.empty()) out.push_back(&node);
  for (const auto& c : node.children) text_runs(*c, out);
}
std::vector<const gui::Node*> text_runs(const gui::Node& node) {
  std::vector<const gui::Node*> out;
  text_runs(node, out);
  return out;
}
// Where a run's one line ends on the window.
float right_of(const gui::Node& run) {
  return run.bounds.x + run.lines.front().x + run.lines.front().width;
}
std::string line_of(const gui::Node& run) {
  return run.lines.front().text;
}

// A project with a generated name holding a folder with a long name: the row cuts both with "…",
// the project's name only when it alone is too long, and keeps the idle age and the size whole.
TEST(LongTexts, ARowCutsItsNamesWithAnEllipsisAndKeepsItsIdleAge) {
  struct Case {
    const char* path;
    bool name_cut;
  };
  const Case cases[] = {
      {"/p/customer-portal-frontend-monorepo-generated-by-the-enterprise-scaffolding-tool-v2/node_modules",
       true},
      {"/p/storage-engine/cmake-build-relwithdebinfo-x86_64-linux-clang-17-asan-ubsan-lto-shared-libs",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DrawnView d;
    scanner::ScanItem i = item(c.path, 5ull << 30, scanner::ItemKind::Build);
    i.idle_days = 150;
    d.add(std::move(i));
    d.frame();
    const gui::Node* row = d.window.find(gui::ElementId("row", 0));
    ASSERT_NE(row, nullptr);
    const std::vector<const gui::Node*> runs = text_runs(*row);
    ASSERT_EQ(runs.size(), 4u);  // project, folder, idle age, size
    const gui::Node& name = *runs[0];
    const gui::Node& folder = *runs[1];
    const gui::Node& idle = *runs[2];
    EXPECT_EQ(line_of(name).ends_with(ELLIPSIS), c.name_cut) << line_of(name);
    EXPECT_TRUE(line_of(folder).ends_with(ELLIPSIS)) << line_of(folder);
    EXPECT_GT(line_of(folder).size(), ELLIPSIS.size()) << "a letter or more of the folder shows";
    EXPECT_EQ(line_of(idle), "idle 5 months");
    EXPECT_LE(right_of(folder), idle.bounds.x) << "the idle age follows the cut folder name";
    EXPECT_LE(right_of(idle), runs[3]->bounds.x) << "and ends before the size";
  }
}

// The details pane cuts a long title on its line and a long location in its middle, keeping the
// project's own folder, which tells where the item lies.
TEST(LongTexts, TheDetailsPaneKeepsTheProjectFolderAndCutsTheTitleInside) {
  vornacle::test::TempTree tree;
  const std::string parent = "clients/acme-corporation/2024-rebrand/web/applications/";
  // A name too long for the pane's line, and a shorter one under the same long folders.
  const std::string long_project =
      "customer-portal-frontend-monorepo-generated-by-the-enterprise-scaffolding";
  const std::string project = "customer-portal-frontend-monorepo-2024";
  DrawnView d;
  d.view->home = tree.root();
  d.add(item(tree.folder(parent + long_project + "/node_modules"), 1ull << 30));
  d.add(item(tree.folder(parent + project + "/node_modules"), 1ull << 30));
  for (const std::size_t focused : {0u, 1u}) {
    SCOPED_TRACE(focused);
    d.view->focused = focused;
    const gui::Node& root = d.frame();
    const gui::Node* reveal = d.window.find("a-reveal");
    ASSERT_NE(reveal, nullptr);
    const float pane_right = reveal->bounds.right() + 8;  // the action rows reach 8 px into the padding
    const std::vector<const gui::Node*> runs = text_runs(root);
    const gui::Node* location = nullptr;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i]->bounds.x < reveal->bounds.x - 1) continue;  // left of the pane
      EXPECT_LE(right_of(*runs[i]), pane_right + 0.5f) << line_of(*runs[i]);
      if (line_of(*runs[i]) == "Node.js \u00b7 " && i + 1 < runs.size()) location = runs[i + 1];
    }
    ASSERT_NE(location, nullptr);
    EXPECT_NE(line_of(*location).find(ELLIPSIS), std::string::npos) << line_of(*location);
    // The shorter name whole after the first folder; of the longer one, its end.
    if (focused == 1) {
      const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
      EXPECT_EQ(line_of(*location), "~" + separator + "\u2026" + separator + project);
    } else {
      EXPECT_TRUE(line_of(*location).ends_with("-scaffolding")) << line_of(*location);
    }
  }
}

// The drawn run under `node` whose line is exactly `text`, or null.
const gui::Node* run_of(const gui::Node& node, std::string_view text) {
  for (const gui::Node* run : text_runs(node))
    if (line_of(*run) == text) return run;
  return nullptr;
}

// The status text and "Clear" end inside the search box, the status before "Clear".
void expect_status_and_clear_inside(DrawnView& d, std::string_view status) {
  const gui::Node* search = d.window.find("search");
  const gui::Node* clear = d.window.find("clear-filters");
  ASSERT_NE(search, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_LE(clear->bounds.right(), search->bounds.right());
  const gui::Node* run = run_of(*search, status);
  ASSERT_NE(run, nullptr) << status;
  EXPECT_LE(right_of(*run), clear->bounds.x);
}

// More chips than the search box holds: the status text and "Clear" stay inside the box, the chips
// on the box's line are whole and end before a "…" that says more follow, and the others are not on
// that line at all. With only a few chips there is no "…" to see.
TEST(LongTexts, ManyChipsEndWithAnEllipsisAndLeaveTheStatusAndClearInsideTheSearchBox) {
  DrawnView d;
  scanner::ScanItem shop = item("/p/shop/node_modules", 2ull << 30, scanner::ItemKind::Deps, true);
  shop.idle_days = 90;
  d.add(std::move(shop), true);
  d.view->palette.chips = {{FilterChip::Section{ListGroup::Suggested}},
                           {FilterChip::Language{"Node.js"}},
                           {FilterChip::Type{scanner::ItemKind::Deps}},
                           {FilterChip::LastUsed{30}},
                           {FilterChip::Size{100ull << 20}},
                           {FilterChip::Project{"shop"}},
                           {FilterChip::Text{"node_modules"}}};
  d.frame();
  expect_status_and_clear_inside(d, "1 \u00b7 2.00 GB");
  const gui::Node* search = d.window.find("search");
  ASSERT_NE(search, nullptr);
  const gui::Node* more = run_of(*search, ELLIPSIS);
  ASSERT_NE(more, nullptr);
  EXPECT_GE(more->bounds.y, search->bounds.y) << "the \u2026 is on the search box's line";
  EXPECT_LE(more->bounds.bottom(), search->bounds.bottom());
  std::size_t shown = 0;
  for (std::size_t i = 0; i < d.view->palette.chips.size(); ++i) {
    SCOPED_TRACE(i);
    const gui::Node* chip = d.window.find(gui::ElementId("chip", i));
    ASSERT_NE(chip, nullptr);
    if (chip->bounds.y >= search->bounds.bottom()) continue;  // on a hidden line
    ++shown;
    EXPECT_GE(chip->bounds.y, search->bounds.y);
    EXPECT_LE(chip->bounds.right(), more->bounds.x) << "whole, before the \u2026";
    EXPECT_FALSE(line_of(*text_runs(*chip).front()).ends_with(ELLIPSIS)) << "its label whole";
  }
  EXPECT_GE(shown, 2u);
  EXPECT_LT(shown, d.view->palette.chips.size());

  d.view->palette.chips.resize(2);
  d.frame();
  search = d.window.find("search");
  ASSERT_NE(search, nullptr);
  const gui::Node* none = run_of(*search, ELLIPSIS);
  ASSERT_NE(none, nullptr);
  EXPECT_LE(none->bounds.bottom(), search->bounds.y) << "all chips shown: the \u2026 lies out of sight";
}

// A typed text longer than the box gives way to the status and "Clear", and shows its end, where the
// caret is.
TEST(LongTexts, ALongTypedTextShowsItsEndAndLeavesTheStatusAndClearInside) {
  DrawnView d;
  d.add(item("/p/shop/node_modules", 2ull << 30, scanner::ItemKind::Deps, true));
  d.view->palette.chips = {{FilterChip::Size{100ull << 20}}, {FilterChip::Type{scanner::ItemKind::Deps}}};
  std::string query;
  for (int i = 0; i < 12; ++i) query += "very long words typed ";
  query += "end";
  d.view->palette.query = query;
  d.frame();
  expect_status_and_clear_inside(d, "1 \u00b7 2.00 GB");
  const gui::Node* search = d.window.find("search");
  const gui::Node* typed = run_of(*search, query);
  ASSERT_NE(typed, nullptr);
  const gui::Node* status = run_of(*search, "1 \u00b7 2.00 GB");
  ASSERT_NE(status, nullptr);
  EXPECT_LT(right_of(*typed), status->bounds.x) << "the end of the text shows";
  EXPECT_GT(right_of(*typed), d.window.find(gui::ElementId("chip", 1))->bounds.right());
}

// A project named with a right-to-left override shows the mark written out, in its chip and in the
// palette's suggestions, as the rows show it.
TEST(LongTexts, ANameFromTheDiskIsShownWithItsMarksWrittenOutInChipsAndSuggestions) {
  const std::string name = "bidi\u202Egnp.exe";
  const std::string shown = "bidi\\u202egnp.exe";
  DrawnView d;
  d.add(item(platform::path_from_text("/p/" + name + "/node_modules"), 2ull << 30, scanner::ItemKind::Deps,
             true));
  d.view->palette.chips = {{FilterChip::Project{name}}};
  d.frame();
  const gui::Node* chip = d.window.find(gui::ElementId("chip", 0));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(line_of(*text_runs(*chip).front()), shown);

  d.view->palette.chips.clear();
  d.view->palette.palette_open = true;
  d.view->palette.query = "bidi";
  d.frame();
  std::size_t project = d.view->palette.suggestions.size();
  for (std::size_t i = 0; i < d.view->palette.suggestions.size(); ++i)
    if (d.view->palette.suggestions[i].chip.kind_name() == "Project") project = i;
  const gui::Node* suggestion = d.window.find(gui::ElementId("sug", project));
  ASSERT_NE(suggestion, nullptr);
  EXPECT_NE(run_of(*suggestion, shown), nullptr) << drawing::texts(*suggestion);
  EXPECT_EQ(drawing::texts(*d.window.root()).find("\u202E"), std::string::npos);
}

// A history note longer than the settings column ends with "…" inside the column.
TEST(LongTexts, AHistoryNoteEndsInsideTheSettingsColumn) {
  const gallery::Fixture fixture;
  const auto view = gallery::settings_view("settings-history-long", false, fixture);
  gui::Window window({1200, 800});
  window.set_root_view(view);
  window.layout_frame();
  const gui::Node* column_row = window.find("share-copy");
  ASSERT_NE(column_row, nullptr);
  bool note_seen = false;
  for (const gui::Node* run : text_runs(*window.root())) {
    if (!line_of(*run).starts_with("Drive E:")) continue;
    note_seen = true;
    EXPECT_TRUE(line_of(*run).ends_with(ELLIPSIS)) << line_of(*run);
    EXPECT_LE(right_of(*run), column_row->bounds.right() + 0.5f) << "the column ends where Copy link ends";
  }
  EXPECT_TRUE(note_seen);
}

}  // namespace
}  // namespace vornacle::ui::test
