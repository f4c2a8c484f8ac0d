/*
 * Checks the table of shared package caches, the search that turns its rows into found folders,
 * and the scan item built from one of them. The table is compared field by field with a second
 * copy written out here, and that copy then drives the search test, so a row changed on one side
 * alone fails. The search tests build folders under home/, local/ and roaming/ of a temporary
 * tree, one for each base, and compare what comes back. The fixture has to exist before
 * collect_shared_caches() runs, because the search takes no arguments and finds its bases through
 * the environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "scanner/caches.h"
#include "support/shared_home.h"

namespace vornacle::scanner {
namespace {

using ::testing::IsEmpty;

// Keeps the paths in the order found, so one comparison with a vector checks order, count and
// content together.
std::vector<std::filesystem::path> paths_of(const std::vector<SharedCache>& caches) {
  std::vector<std::filesystem::path> paths;
  for (const SharedCache& cache : caches) paths.push_back(cache.path);
  return paths;
}

TEST(SharedCacheRows, NameRealFoldersOnce) {
  // Keyed by base and relative path together: "npm-cache" stands under both LocalAppData and
  // RoamingAppData, and the relative path alone would report that pair as a duplicate.
  std::set<std::pair<CacheBase, std::string_view>> seen;
  for (const SharedCacheRow& row : SHARED_CACHE_ROWS) {
    // insert() gives second == false when the pair is already in the set, so a repeated row fails
    // here and prints its path.
    EXPECT_TRUE(seen.insert({row.base, row.relative}).second) << row.relative;
    EXPECT_FALSE(row.relative.empty());
    EXPECT_FALSE(row.name.empty());
  }
}

// The rows as the product documents them, written out independently of the table in the code.
const SharedCacheRow EXPECTED_ROWS[] = {
    {CacheBase::Profile, ".npm/_cacache", "npm cache"},
    {CacheBase::Profile, ".gradle/caches", "Gradle cache"},
    {CacheBase::Profile, ".gradle/wrapper/dists", "Gradle wrappers"},
    {CacheBase::Profile, ".m2/repository", "Maven repo"},
    {CacheBase::Profile, ".cargo/registry", "Cargo registry"},
    {CacheBase::Profile, ".cargo/git", "Cargo git deps"},
    {CacheBase::Profile, ".nuget/packages", "NuGet packages"},
    {CacheBase::Profile, "go/pkg/mod", "Go modules"},
    {CacheBase::Profile, ".bun/install/cache", "Bun cache"},
    {CacheBase::Profile, ".pnpm-store", "pnpm store"},
    {CacheBase::Profile, ".pub-cache", "Dart pub cache"},
    {CacheBase::Profile, ".cocoapods/repos", "CocoaPods specs"},
    {CacheBase::Profile, ".ivy2/cache", "Ivy cache"},
    {CacheBase::Profile, ".conda/pkgs", "Conda pkgs"},
    {CacheBase::Profile, ".composer/cache", "Composer cache"},
    {CacheBase::Profile, ".cache/pip", "pip cache"},
    {CacheBase::Profile, ".cache/yarn", "Yarn cache"},
    {CacheBase::Profile, ".cache/go-build", "Go build cache"},
    {CacheBase::Profile, ".cache/ms-playwright", "Playwright browsers"},
    {CacheBase::Profile, ".cache/Cypress", "Cypress binaries"},
    {CacheBase::Profile, ".cache/node-gyp", "node-gyp headers"},
    {CacheBase::LocalAppData, "npm-cache", "npm cache"},
    {CacheBase::LocalAppData, "Yarn/Cache", "Yarn cache"},
    {CacheBase::LocalAppData, "pnpm/store", "pnpm store"},
    {CacheBase::LocalAppData, "pnpm-cache", "pnpm cache"},
    {CacheBase::LocalAppData, "pip/Cache", "pip cache"},
    {CacheBase::LocalAppData, "go-build", "Go build cache"},
    {CacheBase::LocalAppData, "NuGet/v3-cache", "NuGet HTTP cache"},
    {CacheBase::LocalAppData, "ms-playwright", "Playwright browsers"},
    {CacheBase::LocalAppData, "Cypress/Cache", "Cypress binaries"},
    {CacheBase::LocalAppData, "electron/Cache", "Electron cache"},
    {CacheBase::LocalAppData, "node-gyp/Cache", "node-gyp headers"},
    {CacheBase::LocalAppData, "deno", "Deno cache"},
    {CacheBase::LocalAppData, "Microsoft/VisualStudio/Packages", "VS installer packages"},
    {CacheBase::RoamingAppData, "npm-cache", "npm cache"},
};

// Gives the fixture's folder for a base, with the trailing "/" so that a relative path can be
// appended directly: "home/" and ".npm/_cacache" make "home/.npm/_cacache". A base that is neither
// Profile nor LocalAppData falls through to "roaming/".
const char* base_folder(CacheBase base) {
  return base == CacheBase::Profile ? "home/" : base == CacheBase::LocalAppData ? "local/" : "roaming/";
}

TEST(SharedCacheRows, EveryRowIsTheDocumentedOne) {
  // Fatal on purpose: the loop indexes both tables with the same i, and a shorter expected table
  // would be read past its end.
  ASSERT_EQ(SHARED_CACHE_ROWS.size(), std::size(EXPECTED_ROWS));
  for (std::size_t i = 0; i < SHARED_CACHE_ROWS.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1) + " " + std::string(EXPECTED_ROWS[i].relative));
    EXPECT_EQ(SHARED_CACHE_ROWS[i].base, EXPECTED_ROWS[i].base);
    EXPECT_EQ(SHARED_CACHE_ROWS[i].relative, EXPECTED_ROWS[i].relative);
    EXPECT_EQ(SHARED_CACHE_ROWS[i].name, EXPECTED_ROWS[i].name);
  }
}

TEST(CollectSharedCaches, FindsEveryRowThatIsAFolderInTableOrder) {
  test::SharedHome home;
  // Every row made, in reverse, so that the order can only come from the table.
  for (auto row = std::rbegin(EXPECTED_ROWS); row != std::rend(EXPECTED_ROWS); ++row) {
    home.tree.folder(base_folder(row->base) + std::string(row->relative));
  }
  // With a folder made for each row, nothing may be left out, so result i must belong to row i.
  const std::vector<SharedCache> caches = collect_shared_caches();
  ASSERT_EQ(caches.size(), std::size(EXPECTED_ROWS));
  for (std::size_t i = 0; i < caches.size(); ++i) {
    // The paths below are compared as native strings because path equality goes by components and
    // would accept a doubled separator. Appending "" leaves exactly one "/" after the base folder.
    const SharedCacheRow& row = EXPECTED_ROWS[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    // The name alone does not identify a row, since "npm cache" occurs three times; the path
    // comparison tells those apart.
    EXPECT_EQ(caches[i].name, row.name);
    // The relative path is joined as written, "/" included.
    EXPECT_EQ(caches[i].path.native(),
              (home.tree.path(base_folder(row.base)) / "").native() + std::string(row.relative));
  }
}

TEST(CollectSharedCaches, SkipsFilesAndFollowsLinks) {
  test::SharedHome home;
  // The path matches a row of the table, but a plain file there is no cache folder.
  home.tree.file("home/.m2/repository", "not a folder");
  home.tree.folder("real-pip");
  // A link to a real folder counts, and the result carries the path of the link, not that of
  // real-pip.
  home.tree.link("home/.cache/pip", home.tree.path("real-pip"));
  // The target "gone" is not created, so this link leads to no folder and its row is skipped.
  home.tree.link("home/.cache/yarn", home.tree.path("gone"));
  EXPECT_EQ(paths_of(collect_shared_caches()), std::vector{home.tree.path("home/.cache/pip")});
}

TEST(CollectSharedCaches, NeedsTheProfileFolder) {
  test::SharedHome home;
  // Both folders match rows of the table, so the empty result below can only come from the missing
  // HOME, not from a lack of caches.
  home.tree.folder("local/npm-cache");
  home.tree.folder("roaming/npm-cache");
  test::ScopedEnv no_home("HOME");
  EXPECT_THAT(collect_shared_caches(), IsEmpty());
}

// The item is built from the arguments alone; no folder is created for the path. The size and the
// file count differ, 10 and 2, so swapping them would show.
TEST(SharedCacheItem, IsASuggestedPackageCache) {
  const SharedCache cache{std::filesystem::path("/p/.npm/_cacache"), "npm cache"};
  const ScanItem item = shared_cache_item(cache, 10, 2);
  EXPECT_EQ(item.path, cache.path);
  // The label is the last component of the path, while the cache's own name goes into ecosystem.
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
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(item.action.paths(), nullptr);
  EXPECT_THAT(item.action.paths()->companions, IsEmpty());
}

}  // namespace
}  // namespace vornacle::scanner
