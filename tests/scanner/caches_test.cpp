/*
 * Checks the shared cache rows, the search over them and the scan item made from a result, using
 * the table itself as the reference. Since a wrong entry in the table would agree with itself, a
 * few results are also compared with paths written out here: the first row, the first LocalAppData
 * row and the last one. The search reads its base folders from the environment, so each search
 * test sets up the fixture first.
 */
#include "scanner/caches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "scanner/shared_home.h"

namespace vornacle::scanner {
namespace {

using ::testing::IsEmpty;

std::vector<std::filesystem::path> paths_of(const std::vector<SharedCache>& caches) {
  std::vector<std::filesystem::path> paths;
  for (const SharedCache& cache : caches) paths.push_back(cache.path);
  return paths;
}

TEST(SharedCacheRows, NameRealFoldersOnce) {
  // The base is part of the key because one relative path may stand under two bases, as
  // "npm-cache" does.
  std::set<std::pair<CacheBase, std::string_view>> seen;
  for (const SharedCacheRow& row : SHARED_CACHE_ROWS) {
    EXPECT_TRUE(seen.insert({row.base, row.relative}).second) << row.relative;
    EXPECT_FALSE(row.relative.empty());
    EXPECT_FALSE(row.name.empty());
  }
}

TEST(CollectSharedCaches, FindsEveryRowThatIsAFolderInTableOrder) {
  test::SharedHome home;
  // Every row made, in reverse, so that the order can only come from the table.
  for (auto row = SHARED_CACHE_ROWS.rbegin(); row != SHARED_CACHE_ROWS.rend(); ++row) {
    const char* base = row->base == CacheBase::Profile        ? "home/"
                       : row->base == CacheBase::LocalAppData ? "local/"
                                                              : "roaming/";
    home.tree.folder(base + std::string(row->relative));
  }
  const std::vector<SharedCache> caches = collect_shared_caches();
  // Stops the test on a wrong count, before the fixed index 21 and front() and back() are used.
  ASSERT_EQ(caches.size(), SHARED_CACHE_ROWS.size());
  for (std::size_t i = 0; i < caches.size(); ++i) EXPECT_EQ(caches[i].name, SHARED_CACHE_ROWS[i].name);
  // The relative path is joined as written.
  EXPECT_EQ(caches.front().path.native(), home.tree.path("home").native() + "/.npm/_cacache");
  // The Profile rows fill indexes 0 to 20, so 21 is the first LocalAppData row. A Profile row
  // added or removed shifts this index.
  EXPECT_EQ(caches[21].path, home.tree.path("local/npm-cache"));
  // The single RoamingAppData row closes the table.
  EXPECT_EQ(caches.back().path, home.tree.path("roaming/npm-cache"));
}

TEST(CollectSharedCaches, SkipsFilesAndFollowsLinks) {
  test::SharedHome home;
  home.tree.file("home/.m2/repository", "not a folder");
  home.tree.folder("real-pip");
  home.tree.link("home/.cache/pip", home.tree.path("real-pip"));
  home.tree.link("home/.cache/yarn", home.tree.path("gone"));
  // Only the pip link survives, under its own path: the Maven entry is a file and the yarn link
  // dangles.
  EXPECT_EQ(paths_of(collect_shared_caches()), std::vector{home.tree.path("home/.cache/pip")});
}

TEST(CollectSharedCaches, NeedsTheProfileFolder) {
  test::SharedHome home;
  home.tree.folder("local/npm-cache");
  home.tree.folder("roaming/npm-cache");
  // Takes HOME away after the fixture is set up; without a profile folder even the caches under
  // the other two bases are not reported.
  test::ScopedEnv no_home("HOME");
  EXPECT_THAT(collect_shared_caches(), IsEmpty());
}

TEST(SharedCacheItem, IsASuggestedPackageCache) {
  const SharedCache cache{std::filesystem::path("/p/.npm/_cacache"), "npm cache"};
  const ScanItem item = shared_cache_item(cache, 10, 2);
  EXPECT_EQ(item.path, cache.path);
  EXPECT_EQ(item.label, "_cacache");
  EXPECT_EQ(item.reason, "Global cache; re-downloads on demand");
  EXPECT_EQ(item.ecosystem, "npm cache");
  EXPECT_EQ(item.bytes, 10U);
  EXPECT_EQ(item.files, 2U);
  EXPECT_EQ(item.kind, ItemKind::Global);
  EXPECT_FALSE(item.idle_days.has_value());
  EXPECT_TRUE(item.suggested);
  EXPECT_FALSE(item.review);
  EXPECT_FALSE(item.uncommitted);
  // The pointer is dereferenced on the next line, so a null one has to end the test here.
  ASSERT_NE(item.action.paths(), nullptr);
  EXPECT_THAT(item.action.paths()->companions, IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner
