#pragma once
// The package managers' shared download caches in the profile and application-data folders.
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "scanner/scan.h"

namespace vornacle::scanner {

enum class CacheBase { Profile, LocalAppData, RoamingAppData };

struct SharedCacheRow {
  CacheBase base;
  std::string_view relative;  // joined onto the base as written, "/" included
  std::string_view name;      // the display name, which becomes the item's ecosystem
};

// In the order the folders are tried.
inline constexpr std::array<SharedCacheRow, 35> SHARED_CACHE_ROWS = {{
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
}};

// One cache folder that exists.
struct SharedCache {
  std::filesystem::path path;
  std::string_view name;
};

// The rows' folders that exist (links to folders count), in table order. Nothing without a profile
// folder, not even the application-data rows.
[[nodiscard]] std::vector<SharedCache> collect_shared_caches();

// The item of a cache folder of the given size.
[[nodiscard]] ScanItem shared_cache_item(const SharedCache& cache, std::uint64_t bytes, std::uint64_t files);

}  // namespace vornacle::scanner
