// Texts longer than their boxes, as the window lays them out: each drawn line ends inside the box
// that holds it, and a line that had to be cut ends with "…" (a path loses its middle instead).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "draw_support.h"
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
      {"/p/storage-engine/cmake-build-relwithdebinfo-x86_64-linux-clang-17-asan-ubsan-lto-shared-libs", false},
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
  const std::string long_project = "customer-portal-frontend-monorepo-generated-by-the-enterprise-scaffolding";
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

// More chips than the search box holds: the status text and "Clear" stay inside the box, and the
// chips that get a narrow share cut their labels with "…".
TEST(LongTexts, ManyChipsLeaveTheStatusAndClearInsideTheSearchBox) {
  DrawnView d;
  scanner::ScanItem shop = item("/p/shop/node_modules", 2ull << 30, scanner::ItemKind::Deps, true);
  shop.idle_days = 90;
  d.add(std::move(shop), true);
  d.view->palette.chips = {{FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Language{"Node.js"}},
                           {FilterChip::Type{scanner::ItemKind::Deps}},  {FilterChip::LastUsed{30}},
                           {FilterChip::Size{100ull << 20}},             {FilterChip::Project{"shop"}},
                           {FilterChip::Text{"node_modules"}}};
  d.frame();
  const gui::Node* search = d.window.find("search");
  const gui::Node* clear = d.window.find("clear-filters");
  ASSERT_NE(search, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_LE(clear->bounds.right(), search->bounds.right());
  bool status_seen = false;
  for (const gui::Node* run : text_runs(*search)) {
    if (line_of(*run).find("2.00 GB") == std::string::npos) continue;
    status_seen = true;
    EXPECT_LE(right_of(*run), clear->bounds.x);
  }
  EXPECT_TRUE(status_seen);
  const gui::Node* first_chip = d.window.find(gui::ElementId("chip", 0));
  ASSERT_NE(first_chip, nullptr);
  EXPECT_TRUE(line_of(*text_runs(*first_chip).front()).ends_with(ELLIPSIS));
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
