/*
 * Checks the parts of clearing that need no shell: removing a path, the text shown for a command
 * item, and the walk over selected rows. The removal tests build a small tree with links in it,
 * remove one path, then look both at the outcome and at what had to stay. An outcome equal to a
 * default Status means the path was cleared.
 */
#include "scanner/clear.h"

#include <gtest/gtest.h>

#include "support/item_fixtures.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;

using test_support::command_item;
using test_support::path_item;

TEST(ClearItems, AnEmptyListGivesNothing) {
  EXPECT_TRUE(clear_items({}, true).empty());
}

TEST(RemovePath, PermanentRemovalOfATreeNeverFollowsLinks) {
  TempTree tree;
  tree.file("outside/precious.txt", "keep me");
  tree.file("project/node_modules/a/index.js", "x");
  tree.file("project/node_modules/a/b/c/deep.js", "x");
  // Three kinds of link lie inside the tree: to a folder, to a file and to nothing. Each has to go
  // as an entry of its own, leaving its target alone.
  tree.link("project/node_modules/to-outside", tree.path("outside"));
  tree.link("project/node_modules/a/to-file", tree.path("outside/precious.txt"));
  tree.link("project/node_modules/dangling", tree.path("nowhere"));

  const RemovedPath removed = remove_path(tree.path("project/node_modules"), true);
  EXPECT_EQ(removed.path, tree.path("project/node_modules"));
  EXPECT_EQ(removed.outcome, platform::Status{});
  // symlink_status looks at the entry itself, so even a leftover link at this path would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree.path("project/node_modules"))));
  EXPECT_TRUE(fs::exists(tree.path("outside/precious.txt")));
}

TEST(RemovePath, ALinkGivenAsThePathIsRemovedAsALink) {
  TempTree tree;
  tree.file("target/inside.txt", "keep me");
  const fs::path link = tree.link("link", tree.path("target"));
  EXPECT_EQ(remove_path(link, true).outcome, platform::Status{});
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::exists(tree.path("target/inside.txt")));
}

// A path already gone since the scan (another clear took it) is cleared, permanently or not.
TEST(RemovePath, APathAlreadyGoneCountsAsCleared) {
  TempTree tree;
  tree.folder("project");
  for (const bool permanent : {true, false}) {
    // Here only the last component is missing; on the next line its parent is missing as well.
    EXPECT_EQ(remove_path(tree.path("project/node_modules"), permanent).outcome, platform::Status{});
    EXPECT_EQ(remove_path(tree.path("gone-project/node_modules"), permanent).outcome, platform::Status{});
  }
}

// A link above the path is never followed: the folder it leads to lies outside what was asked.
TEST(RemovePath, PermanentRemovalRefusesALinkAboveThePath) {
  TempTree tree;
  tree.file("outside/project/node_modules/keep.js", "keep");
  tree.link("code/project", tree.path("outside/project"));
  const RemovedPath removed = remove_path(tree.path("code/project/node_modules"), true);
  // Only the refusal is checked, not its wording. The file below shows that nothing was removed
  // through the link.
  EXPECT_NE(removed.outcome, platform::Status{});
  EXPECT_TRUE(fs::exists(tree.path("outside/project/node_modules/keep.js")));
}

// The text is the program's file name without its last extension, then the arguments, joined by
// single spaces. Only one extension goes, so my.tool.sh gives "my.tool". The byte FF is not valid
// UTF-8 and comes out as the replacement character U+FFFD.
TEST(CommandText, StemThenArguments) {
  struct Case {
    std::vector<std::string> argv;
    std::string text;
  };
  const Case cases[] = {
      {{"/usr/bin/docker", "image", "prune", "-a", "-f"}, "docker image prune -a -f"},
      {{"/opt/tools/docker.exe", "builder", "prune", "-f"}, "docker builder prune -f"},
      {{"/opt/tools/my.tool.sh"}, "my.tool"},
      {{"/opt/.hidden", "x"}, ".hidden x"},  // a leading "." alone is no extension
      {{"/opt/bin/", "run"}, " run"},        // no last component: an empty first word
      {{"/opt/bad\xFFname", "a"}, "bad\xEF\xBF\xBDname a"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_text(command_item(c.argv)), c.text);
  // An item that removes paths has no command, hence no text at all rather than an empty one.
  EXPECT_EQ(command_text(path_item("/a/b")), std::nullopt);
}

// next_selected_item accepts this local type, so it relies only on the members item and selected.
struct Row {
  ScanItem item;
  bool selected = false;
};

TEST(NextSelectedItem, YieldsSelectedRowsInOrder) {
  std::vector<Row> rows(5);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].item.label = "row " + std::to_string(i);
  std::size_t position = 0;
  // With no row selected the search runs through all five rows, and position ends at 5, the end of
  // the list.
  EXPECT_EQ(next_selected_item(rows, position), std::nullopt);
  EXPECT_EQ(position, rows.size());

  rows[1].selected = true;
  rows[3].selected = true;
  // The first search left position at the end, so without this reset the loop would find nothing.
  // From 0 it yields row 1, resumes after it, yields row 3, then gets nullopt and stops.
  position = 0;
  std::vector<std::string> labels;
  while (std::optional<ScanItem> item = next_selected_item(rows, position)) labels.push_back(item->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"row 1", "row 3"}));
  // Copies: the rows keep their items.
  EXPECT_EQ(rows[1].item.label, "row 1");
}

}  // namespace
}  // namespace vornacle::scanner
