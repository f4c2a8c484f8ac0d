/*
 * Checks that a folder has one path however it is spelled, and that overlapping scan roots are
 * split between their walks. canonical_root is tried with relative, dotted and linked spellings.
 * plan_roots must then list each folder once, together with the roots directly inside it, and
 * KeptPaths must match kept folders to items by the same equality. Relative paths depend on the
 * current folder of the process, so a ScopedCurrentFolder has to be alive while they are resolved.
 */
#include "scanner/roots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::ScopedCurrentFolder;
using test::TempTree;

// Keeps the order of the plan, so the tests can compare order and content at once.
std::vector<fs::path> folders_of(const std::vector<ScanRoot>& plan) {
  std::vector<fs::path> folders;
  for (const auto& root : plan) folders.push_back(root.folder);
  return folders;
}

TEST(CanonicalRoot, EverySpellingOfAFolderGivesOnePath) {
  TempTree tree;
  tree.folder("x/kp/b");
  const ScopedCurrentFolder inside(tree.path("x"));
  std::vector<fs::path> spellings = {
      tree.path("x/kp"),
      tree.root() / "x" / "kp" / "",          // a trailing separator
      tree.root() / "x" / "." / "kp",         // a "." component
      tree.root() / "x" / "kp" / "b" / "..",  // a ".." component
      "kp",
      "./kp",
      "kp/b/..",
  };
#ifndef _WIN32
  spellings.push_back(tree.link("linked", tree.path("x/kp")));
  // The link has to be followed before ".." is applied: linked/b is x/kp/b, whose parent is x/kp.
  // Striking out "b/.." as text would leave "linked".
  spellings.push_back(tree.path("linked/b/.."));
#endif
  for (const auto& spelling : spellings) EXPECT_EQ(canonical_root(spelling), tree.path("x/kp")) << spelling;
  {
    // "." can only mean x/kp while that is the current folder, hence a scope of its own.
    const ScopedCurrentFolder in_kp(tree.path("x/kp"));
    EXPECT_EQ(canonical_root("."), tree.path("x/kp"));
  }
}

TEST(CanonicalRoot, AMissingFolderIsStillMadeAbsolute) {
  TempTree tree;
  const ScopedCurrentFolder inside(tree.root());
  // Nothing here exists on disk, so "." and "a/.." are removed from the text alone, which leaves
  // gone/b.
  EXPECT_EQ(canonical_root("gone/./a/../b"), tree.path("gone/b"));
}

TEST(PlanRoots, EachFolderOnceInTheOrderFirstGiven) {
  TempTree tree;
  for (const char* folder : {"b", "a", "ab", "a-x"}) tree.folder(folder);
  const ScopedCurrentFolder inside(tree.root());
  // Seven spellings name four folders: "./b" and the second "b" fall to the first "b", and "a/"
  // falls to "a".
  const std::vector<ScanRoot> plan =
      plan_roots({"b", tree.path("a"), "./b", "a/", tree.path("ab"), "b", tree.path("a-x")});
  EXPECT_EQ(folders_of(plan),
            (std::vector<fs::path>{tree.path("b"), tree.path("a"), tree.path("ab"), tree.path("a-x")}));
  // Names that merely begin alike are not inside one another.
  for (const auto& root : plan) EXPECT_TRUE(root.inner.empty()) << root.folder;
}

TEST(PlanRoots, ARootInsideAnotherIsLeftToItsOwnWalk) {
  TempTree tree;
  // In plain byte order "a-x" sorts between "a" and "a/b", since '-' comes before '/'. A plan that
  // only compared sorted neighbours would lose track of "a" there.
  for (const char* folder : {"a/b/c", "a/d", "a-x", "e"}) tree.folder(folder);
  // Inner roots given before and after the roots around them, and one of them twice.
  const std::vector<ScanRoot> plan =
      plan_roots({tree.path("a/b/c"), tree.path("a"), tree.path("e"), tree.path("a/d"), tree.path("a/b"),
                  tree.path("a-x"), tree.path("a/d/")});
  ASSERT_EQ(folders_of(plan), (std::vector<fs::path>{tree.path("a/b/c"), tree.path("a"), tree.path("e"),
                                                     tree.path("a/d"), tree.path("a/b"), tree.path("a-x")}));
  // Each walk leaves out only the roots directly inside it: a/b/c lies inside a/b, whose own walk
  // leaves it out.
  EXPECT_TRUE(plan[0].inner.empty());
  // The inner roots stand in the order they were given, a/d before a/b, not sorted by name.
  EXPECT_EQ(plan[1].inner, (std::vector<fs::path>{tree.path("a/d"), tree.path("a/b")}));
  EXPECT_TRUE(plan[2].inner.empty());
  EXPECT_TRUE(plan[3].inner.empty());
  EXPECT_EQ(plan[4].inner, (std::vector<fs::path>{tree.path("a/b/c")}));
  EXPECT_TRUE(plan[5].inner.empty());
}

TEST(PlanRoots, ThousandsOfRootsNestedAndNot) {
  TempTree tree;
  std::vector<fs::path> roots;
  std::string chain = "deep";
  for (int i = 0; i < 2'000; ++i) {
    // These folders are never created, so the plan has to keep roots that are missing too.
    roots.push_back(tree.path("flat/" + std::to_string(i)));
    if (i < 200) {
      chain += "/n";
      roots.push_back(tree.path(chain));
    }
  }
  // Creating the deepest folder creates the whole chain above it.
  tree.folder(chain);
  const std::vector<ScanRoot> plan = plan_roots(roots);
  ASSERT_EQ(plan.size(), roots.size());
  // The chain has 200 roots, and the first, deep/n, lies in no other root. That leaves 199 direct
  // links; listing every deeper root in each one above it would give 19,900.
  std::size_t inner = 0;
  for (const auto& root : plan) inner += root.inner.size();
  // Each link of the chain holds the next one; the flat folders hold nothing.
  EXPECT_EQ(inner, 199u);
}

TEST(KeptPaths, KeptPathsMatchTheCanonicalPathsOfItems) {
  TempTree tree;
  tree.folder("x/kp/a/node_modules");
  tree.folder("x/kp/ab/node_modules");
  const ScopedCurrentFolder inside(tree.path("x"));
  struct Case {
    const char* what;
    fs::path kept;
    fs::path item;
    bool held;
  };
  // Either side may be relative, dotted or missing, so both have to be brought to one form before
  // they are compared. The match goes by whole components: x/kp/a does not hold
  // x/kp/ab/node_modules.
  std::vector<Case> cases = {
      {"as stored", tree.path("x/kp/a"), tree.path("x/kp/a/node_modules"), true},
      {"stored with . and ..", tree.root() / "x/./kp/ab/../a/", tree.path("x/kp/a/node_modules"), true},
      {"stored relative", "kp/a", tree.path("x/kp/a/node_modules"), true},
      {"a sibling that begins alike", tree.path("x/kp/a"), tree.path("x/kp/ab/node_modules"), false},
      {"a kept folder that is gone", tree.path("x/kp/gone"), tree.path("x/kp/gone/node_modules"), true},
      {"an item given relative", tree.path("x/kp/a"), "kp/a/node_modules", true},
  };
#ifndef _WIN32
  tree.link("linked", tree.path("x/kp"));
  cases.push_back({"stored through a link", tree.path("linked/a"), tree.path("x/kp/a/node_modules"), true});
  cases.push_back(
      {"an item found through a link", tree.path("x/kp/a"), tree.path("linked/a/node_modules"), true});
#endif
  // Each case gets a set with a single kept path, so no other path can account for a match.
  for (const auto& c : cases) EXPECT_EQ(KeptPaths({c.kept}).holds(c.item), c.held) << c.what;

  // With nothing kept, no item is held.
  EXPECT_FALSE(KeptPaths().holds(tree.path("x/kp/a")));
  EXPECT_FALSE(KeptPaths({""}).holds(tree.path("x/kp/a")));
}

}  // namespace
}  // namespace vornacle::scanner
