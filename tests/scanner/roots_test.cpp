/*
 * Checks on real temporary folders how scan roots are brought to one spelling, stripped of repeats
 * and split where one lies inside another, and how kept paths decide whether an item is held. The
 * root tests feed canonical_root and plan_roots many spellings of few folders and compare whole
 * lists, so order counts as well as content. The KeptPaths tests use existing folders and links
 * where canonical forms matter, and invented paths where the components alone must decide.
 * Relative spellings depend on the process's current folder, which ScopedCurrentFolder sets for
 * those tests.
 */
#include "scanner/roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "scanner/scan_item.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::ScopedCurrentFolder;
using test::TempTree;

// Reduces a plan to its folders in plan order, so one vector comparison catches a lost root, a
// repeated one and a wrong order together.
std::vector<fs::path> folders_of(const std::vector<ScanRoot>& plan) {
  std::vector<fs::path> folders;
  for (const auto& root : plan) folders.push_back(root.folder);
  return folders;
}

TEST(CanonicalRoot, EverySpellingOfAFolderGivesOnePath) {
  TempTree tree;
  tree.folder("x/kp/b");
  // The relative spellings below resolve against x, so "kp" means x/kp; this object has to outlive
  // the loop that checks them.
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
  // The second spelling passes through the link: linked/b/.. enters x/kp/b and steps back to x/kp,
  // the same folder the link itself leads to.
  spellings.push_back(tree.link("linked", tree.path("x/kp")));
  spellings.push_back(tree.path("linked/b/.."));
#endif
  for (const auto& spelling : spellings) EXPECT_EQ(canonical_root(spelling), tree.path("x/kp")) << spelling;
  {
    // "." names the current folder itself, so here that folder must be x/kp rather than x.
    const ScopedCurrentFolder in_kp(tree.path("x/kp"));
    EXPECT_EQ(canonical_root("."), tree.path("x/kp"));
  }
}

TEST(CanonicalRoot, AMissingFolderIsStillMadeAbsolute) {
  TempTree tree;
  const ScopedCurrentFolder inside(tree.root());
  // Nothing named "gone" exists, so the disk cannot help: "." and "a/.." drop out of the text and
  // gone/b remains, below the current folder.
  EXPECT_EQ(canonical_root("gone/./a/../b"), tree.path("gone/b"));
}

TEST(PlanRoots, EachFolderOnceInTheOrderFirstGiven) {
  TempTree tree;
  for (const char* folder : {"b", "a", "ab", "a-x"}) tree.folder(folder);
  const ScopedCurrentFolder inside(tree.root());
  // Seven spellings name four folders. A folder keeps the place of its first mention, so the later
  // "./b", "a/" and "b" add nothing and the order stays b, a, ab, a-x.
  const std::vector<ScanRoot> plan =
      plan_roots({"b", tree.path("a"), "./b", "a/", tree.path("ab"), "b", tree.path("a-x")});
  EXPECT_EQ(folders_of(plan),
            (std::vector<fs::path>{tree.path("b"), tree.path("a"), tree.path("ab"), tree.path("a-x")}));
  // Names that merely begin alike are not inside one another.
  for (const auto& root : plan) EXPECT_TRUE(root.inner.empty()) << root.folder;
}

TEST(PlanRoots, ARootInsideAnotherIsLeftToItsOwnWalk) {
  TempTree tree;
  // "-" sorts before "/", so in a plain sort of whole path strings a-x falls between a and a/b;
  // nesting cannot be found by looking only at neighbours in such a sort.
  for (const char* folder : {"a/b/c", "a/d", "a-x", "e"}) tree.folder(folder);
  // Inner roots given before and after the roots around them, and one of them twice.
  const std::vector<ScanRoot> plan =
      plan_roots({tree.path("a/b/c"), tree.path("a"), tree.path("e"), tree.path("a/d"), tree.path("a/b"),
                  tree.path("a-x"), tree.path("a/d/")});
  // The checks below index the plan by position, so a wrong length or order must stop the test
  // here. The seventh root, a/d/, repeats a/d, which leaves six entries.
  ASSERT_EQ(folders_of(plan), (std::vector<fs::path>{tree.path("a/b/c"), tree.path("a"), tree.path("e"),
                                                     tree.path("a/d"), tree.path("a/b"), tree.path("a-x")}));
  // Each walk leaves out only the roots directly inside it: a/b/c lies inside a/b, whose own walk
  // leaves it out.
  EXPECT_TRUE(plan[0].inner.empty());
  // Inner roots are expected in the order given, a/d before a/b, not sorted by name.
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
  // Gives 2,200 distinct roots: 2,000 flat ones, with the 200 levels deep/n, deep/n/n and so on
  // mixed in among the first of them. "deep" itself is not a root.
  for (int i = 0; i < 2'000; ++i) {
    roots.push_back(tree.path("flat/" + std::to_string(i)));
    if (i < 200) {
      chain += "/n";
      roots.push_back(tree.path(chain));
    }
  }
  // Creating the deepest level creates the whole chain; the flat folders stay missing, so the plan
  // must also cope with roots that do not exist.
  tree.folder(chain);
  const std::vector<ScanRoot> plan = plan_roots(roots);
  ASSERT_EQ(plan.size(), roots.size());
  std::size_t inner = 0;
  // Among 200 nested roots only the outermost is inside no other, hence 199. If each root listed
  // all roots below it instead of the nearest, the sum would be 200 * 199 / 2 = 19,900.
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
  // A kept path holds itself and what lies below it, never its own parent.
  cases.push_back({"the kept path is the item", tree.path("x/kp/a"), tree.path("x/kp/a"), true});
  cases.push_back({"a prefix that is no component", tree.path("x/kp/a"), tree.path("x/kp/ab"), false});
  cases.push_back({"an item above the kept path", tree.path("x/kp/a"), tree.path("x/kp"), false});
  // Each case gets a KeptPaths of its own, so no other entry can supply the answer.
  for (const auto& c : cases) EXPECT_EQ(KeptPaths({c.kept}).holds(c.item), c.held) << c.what;

  EXPECT_FALSE(KeptPaths().holds(tree.path("x/kp/a")));
  EXPECT_FALSE(KeptPaths({""}).holds(tree.path("x/kp/a")));
}

// The test walks a tree of the kept paths' components; it must answer exactly as the component test
// of each kept path would, with many kept paths side by side. Paths that do not exist: no canonical
// forms, only the components.
TEST(KeptPaths, ManyKeptPathsAnswerAsTheComponentTestOfEach) {
  // The names end at project-1999, so project-19999 in the cases extends a kept name without being
  // one.
  std::vector<fs::path> kept;
  for (int i = 0; i < 2000; ++i) kept.push_back("/nowhere/code/project-" + std::to_string(i));
  kept.insert(kept.end(),
              {"/nowhere/code/app", "/nowhere/work//client/./site/", "c:/tools/sdk", "relative/kept"});
  struct Case {
    const char* what;
    fs::path item;
    bool held;
  };
  // The drive-letter and backslash cases stand outside the platform branches below: those
  // spellings must be understood on every platform.
  std::vector<Case> cases = {
      {"equal to a kept path", "/nowhere/code/app", true},
      {"inside a kept path", "/nowhere/code/app/node_modules", true},
      {"inside one of the many", "/nowhere/code/project-1999/target", true},
      {"a prefix that is no component", "/nowhere/code/app-two/node_modules", false},
      {"a name that one of the many begins with", "/nowhere/code/project-19999/target", false},
      {"above every kept path", "/nowhere/code", false},
      {"repeated separators, . and a trailing separator", "/nowhere//code/./app//node_modules/", true},
      {"kept with repeated separators and .", "/nowhere/work/client/site/build", true},
      {"the drive letter in another case", "C:/tools/sdk/bin", true},
      {"the drive letter and the root separator", "c:tools/sdk", false},
      {"relative, as stored", "relative/kept/x", true},
      {"relative against absolute", "/relative/kept/x", false},
      {"the root alone", "/", false},
      {"backslashes separate too", "\\nowhere\\code/app\\node_modules", true},
  };
#ifdef _WIN32
  // The same item gets the opposite answer in the other branch: letter case in names is ignored on
  // Windows and counts elsewhere.
  cases.push_back({"a name in another case", "/NOWHERE/Code/APP/node_modules", true});
  cases.push_back({"the extended-length prefix", "\\\\?\\C:\\tools\\sdk\\bin", true});
  cases.push_back({".. taken out", "c:/tools/other/../sdk/bin", true});
#else
  cases.push_back({"a name in another case", "/NOWHERE/Code/APP/node_modules", false});
#endif
  const KeptPaths tree(kept);
  for (const auto& c : cases) {
    EXPECT_EQ(tree.holds_as_given(c.item), c.held) << c.what;
    // Both the tree and this one-by-one test are compared with c.held, so they must agree with
    // each other as well; the item is the first argument of is_under, the kept path the second.
    const bool one_by_one = std::any_of(kept.begin(), kept.end(),
                                        [&](const fs::path& k) { return platform::is_under(c.item, k); });
    EXPECT_EQ(one_by_one, c.held) << c.what << ": the component test of each kept path";
  }
  EXPECT_TRUE(KeptPaths({"/"}).holds_as_given("/anything/at/all")) << "the root keeps every absolute path";
}

TEST(KeptPaths, AScanItemIsTestedAsFoundAndASharedOneAlsoInItsCanonicalForm) {
  TempTree tree;
  tree.folder("code/app/node_modules");
  tree.folder("data/pip");
  const KeptPaths kept({tree.path("code/app"), tree.path("data")});
  ScanItem project;
  project.kind = ItemKind::Deps;
  project.path = tree.path("code/app/node_modules");
  EXPECT_TRUE(kept.holds(project));
  project.path = tree.path("code/application/node_modules");
  EXPECT_FALSE(kept.holds(project));
#ifndef _WIN32
  // A cache location the program names may be a link to where the files are.
  ScanItem cache;
  cache.kind = ItemKind::Global;
  // As spelled, home/.cache/pip lies outside the kept folder data; only its canonical form,
  // data/pip, lies inside, so the check passes only if that form is tried for a Global item.
  cache.path = tree.link("home/.cache/pip", tree.path("data/pip"));
  EXPECT_TRUE(kept.holds(cache)) << "a shared item through a link, kept at its target";
#endif
}

TEST(KeptPaths, HoldingNamesEveryEntryThatKeepsAPathAsStoredOrCanonical) {
  TempTree tree;
  tree.folder("code/app/node_modules");
  const std::vector<fs::path> kept = {tree.path("code/other"),
                                      tree.path("code"),
                                      tree.path("code/app"),
                                      "",
                                      tree.root() / "code/./app/../app",
                                      tree.path("code/app/node_modules/x")};
  const KeptPaths paths(kept);
  // The numbers are positions in the list as given: code, code/app and its other spelling
  // code/./app/../app. Entry 0 is a sibling, and entry 5 lies below the item, so neither holds it.
  EXPECT_EQ(paths.holding(tree.path("code/app/node_modules")), (std::vector<std::size_t>{1, 2, 4}));
  EXPECT_EQ(paths.holding(tree.path("code/elsewhere")), (std::vector<std::size_t>{1}));
  EXPECT_TRUE(paths.holding(tree.path("codes")).empty());
#ifndef _WIN32
  // The item's path does not begin with links/app, so entry 0 can match only through the link's
  // target, code/app.
  const KeptPaths linked({tree.link("links/app", tree.path("code/app"))});
  EXPECT_EQ(linked.holding(tree.path("code/app/node_modules")), (std::vector<std::size_t>{0}))
      << "a kept path given through a link holds what lies in its target";
#endif
}

}  // namespace
}  // namespace vornacle::scanner
