#pragma once
// The project-folder rules and the skip lists of the folder walk. Names are compared exactly and
// case-sensitively on the native form; only extension markers ("*.csproj") ignore ASCII case.
#include <array>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/native.h"
#include "scanner/scan_item.h"

namespace vornacle::scanner {

struct ProjectRule {
  // The folder name to match; a trailing "*" makes the rest a prefix.
  std::string_view name;
  // One of these must be present beside the folder (none: always passes). "*.ext" stands for any entry
  // with that extension.
  std::span<const std::string_view> markers;
  // Every one of these must exist inside the folder.
  std::span<const std::string_view> inside;
  std::string_view ecosystem;
  ItemKind kind;
  bool review;  // check before clearing
};

namespace rule_lists {
inline constexpr std::array<std::string_view, 0> NONE{};
inline constexpr std::array<std::string_view, 1> PACKAGE_JSON{"package.json"};
inline constexpr std::array<std::string_view, 1> BOWER_JSON{"bower.json"};
inline constexpr std::array<std::string_view, 2> SERVERLESS{"serverless.yml", "serverless.ts"};
inline constexpr std::array<std::string_view, 1> CARGO_TOML{"Cargo.toml"};
inline constexpr std::array<std::string_view, 1> POM_XML{"pom.xml"};
inline constexpr std::array<std::string_view, 4> GRADLE{"build.gradle", "build.gradle.kts", "settings.gradle",
                                                        "settings.gradle.kts"};
inline constexpr std::array<std::string_view, 1> PODFILE{"Podfile"};
inline constexpr std::array<std::string_view, 1> PACKAGE_SWIFT{"Package.swift"};
inline constexpr std::array<std::string_view, 2> XCODE{"*.xcodeproj", "*.xcworkspace"};
inline constexpr std::array<std::string_view, 1> PUBSPEC{"pubspec.yaml"};
inline constexpr std::array<std::string_view, 1> PYVENV_CFG{"pyvenv.cfg"};
inline constexpr std::array<std::string_view, 4> DOTNET{"*.csproj", "*.fsproj", "*.vbproj", "*.sln"};
inline constexpr std::array<std::string_view, 1> COMPOSER_JSON{"composer.json"};
inline constexpr std::array<std::string_view, 1> GEMFILE{"Gemfile"};
inline constexpr std::array<std::string_view, 1> MIX_EXS{"mix.exs"};
inline constexpr std::array<std::string_view, 1> STACK_YAML{"stack.yaml"};
inline constexpr std::array<std::string_view, 2> CABAL{"*.cabal", "cabal.project"};
inline constexpr std::array<std::string_view, 1> ELM_JSON{"elm.json"};
inline constexpr std::array<std::string_view, 1> BUILD_ZIG{"build.zig"};
inline constexpr std::array<std::string_view, 1> CMAKE_LISTS{"CMakeLists.txt"};
inline constexpr std::array<std::string_view, 1> CMAKE_CACHE{"CMakeCache.txt"};
inline constexpr std::array<std::string_view, 1> TERRAFORM{"*.tf"};
inline constexpr std::array<std::string_view, 1> UNITY{"ProjectSettings"};
inline constexpr std::array<std::string_view, 1> UNREAL{"*.uproject"};
}  // namespace rule_lists

// Tried in this order; the first row that matches decides.
inline constexpr std::array<ProjectRule, 55> PROJECT_RULES = {{
    {"node_modules", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Node.js", ItemKind::Deps, false},
    {"bower_components", rule_lists::BOWER_JSON, rule_lists::NONE, "Bower", ItemKind::Deps, false},
    {".next", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Next.js", ItemKind::Build, false},
    {".nuxt", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Nuxt", ItemKind::Build, false},
    {".output", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Nuxt/Nitro", ItemKind::Build, false},
    {".svelte-kit", rule_lists::PACKAGE_JSON, rule_lists::NONE, "SvelteKit", ItemKind::Build, false},
    {".angular", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Angular", ItemKind::Cache, false},
    {".turbo", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Turborepo", ItemKind::Cache, false},
    {".parcel-cache", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Parcel", ItemKind::Cache, false},
    {".expo", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Expo", ItemKind::Cache, false},
    {".docusaurus", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Docusaurus", ItemKind::Cache, false},
    {".astro", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Astro", ItemKind::Cache, false},
    {".vercel", rule_lists::PACKAGE_JSON, rule_lists::NONE, "Vercel", ItemKind::Build, false},
    {".serverless", rule_lists::SERVERLESS, rule_lists::NONE, "Serverless", ItemKind::Build, false},
    {"dist", rule_lists::PACKAGE_JSON, rule_lists::NONE, "JS bundle", ItemKind::Build, true},
    {"out", rule_lists::PACKAGE_JSON, rule_lists::NONE, "JS export", ItemKind::Build, true},
    {"target", rule_lists::CARGO_TOML, rule_lists::NONE, "Rust", ItemKind::Build, false},
    {"target", rule_lists::POM_XML, rule_lists::NONE, "Maven", ItemKind::Build, false},
    {".gradle", rule_lists::GRADLE, rule_lists::NONE, "Gradle", ItemKind::Cache, false},
    {"build", rule_lists::GRADLE, rule_lists::NONE, "Gradle/Android", ItemKind::Build, false},
    {".cxx", rule_lists::GRADLE, rule_lists::NONE, "Android NDK", ItemKind::Build, false},
    {".kotlin", rule_lists::GRADLE, rule_lists::NONE, "Kotlin", ItemKind::Cache, false},
    {"Pods", rule_lists::PODFILE, rule_lists::NONE, "CocoaPods", ItemKind::Deps, false},
    {".build", rule_lists::PACKAGE_SWIFT, rule_lists::NONE, "SwiftPM", ItemKind::Build, false},
    {"DerivedData", rule_lists::XCODE, rule_lists::NONE, "Xcode", ItemKind::Build, false},
    {".dart_tool", rule_lists::PUBSPEC, rule_lists::NONE, "Dart", ItemKind::Cache, false},
    {"build", rule_lists::PUBSPEC, rule_lists::NONE, "Flutter", ItemKind::Build, false},
    {"__pycache__", rule_lists::NONE, rule_lists::NONE, "Python", ItemKind::Cache, false},
    {".pytest_cache", rule_lists::NONE, rule_lists::NONE, "pytest", ItemKind::Cache, false},
    {".mypy_cache", rule_lists::NONE, rule_lists::NONE, "mypy", ItemKind::Cache, false},
    {".ruff_cache", rule_lists::NONE, rule_lists::NONE, "Ruff", ItemKind::Cache, false},
    {".tox", rule_lists::NONE, rule_lists::NONE, "tox", ItemKind::Deps, false},
    {".nox", rule_lists::NONE, rule_lists::NONE, "nox", ItemKind::Deps, false},
    {".venv", rule_lists::NONE, rule_lists::PYVENV_CFG, "Python venv", ItemKind::Deps, true},
    {"venv", rule_lists::NONE, rule_lists::PYVENV_CFG, "Python venv", ItemKind::Deps, true},
    {"bin", rule_lists::DOTNET, rule_lists::NONE, ".NET", ItemKind::Build, false},
    {"obj", rule_lists::DOTNET, rule_lists::NONE, ".NET", ItemKind::Build, false},
    {"vendor", rule_lists::COMPOSER_JSON, rule_lists::NONE, "Composer", ItemKind::Deps, false},
    {".bundle", rule_lists::GEMFILE, rule_lists::NONE, "Bundler", ItemKind::Deps, false},
    {"_build", rule_lists::MIX_EXS, rule_lists::NONE, "Elixir", ItemKind::Build, false},
    {"deps", rule_lists::MIX_EXS, rule_lists::NONE, "Elixir", ItemKind::Deps, false},
    {".stack-work", rule_lists::STACK_YAML, rule_lists::NONE, "Haskell", ItemKind::Build, false},
    {"dist-newstyle", rule_lists::CABAL, rule_lists::NONE, "Haskell", ItemKind::Build, false},
    {"elm-stuff", rule_lists::ELM_JSON, rule_lists::NONE, "Elm", ItemKind::Build, false},
    {"zig-cache", rule_lists::BUILD_ZIG, rule_lists::NONE, "Zig", ItemKind::Cache, false},
    {".zig-cache", rule_lists::BUILD_ZIG, rule_lists::NONE, "Zig", ItemKind::Cache, false},
    {"zig-out", rule_lists::BUILD_ZIG, rule_lists::NONE, "Zig", ItemKind::Build, false},
    {"cmake-build-*", rule_lists::CMAKE_LISTS, rule_lists::NONE, "CMake", ItemKind::Build, false},
    {"CMakeFiles", rule_lists::CMAKE_CACHE, rule_lists::NONE, "CMake", ItemKind::Build, false},
    {".terraform", rule_lists::TERRAFORM, rule_lists::NONE, "Terraform", ItemKind::Deps, false},
    {"Library", rule_lists::UNITY, rule_lists::NONE, "Unity", ItemKind::Cache, false},
    {"Temp", rule_lists::UNITY, rule_lists::NONE, "Unity", ItemKind::Cache, false},
    {"Intermediate", rule_lists::UNREAL, rule_lists::NONE, "Unreal", ItemKind::Build, false},
    {"DerivedDataCache", rule_lists::UNREAL, rule_lists::NONE, "Unreal", ItemKind::Cache, false},
    {"Binaries", rule_lists::UNREAL, rule_lists::NONE, "Unreal", ItemKind::Build, true},
}};

// Folders the walk never enters when no rule recognised them.
inline constexpr std::array<std::string_view, 10> SKIPPED_EVERYWHERE = {
    "AppData",     "Application Data", "steamapps",    "SteamLibrary", "Epic Games",
    "WindowsApps", "Applications",     "$Recycle.Bin", "$RECYCLE.BIN", "System Volume Information"};
inline constexpr std::array<std::string_view, 3> SKIPPED_ENDINGS = {".app", ".framework", ".bundle"};
// The system's own folders directly inside a drive's root (Windows) or the file system's root: one
// table per system, in rules_win32.cpp and rules_posix.cpp.
extern const std::span<const std::string_view> SKIPPED_IN_DRIVE_ROOT;

// Native name against an ASCII table name, unit by unit.
[[nodiscard]] bool native_equals(platform::NativeView name, std::string_view ascii);
[[nodiscard]] bool native_starts_with(platform::NativeView name, std::string_view ascii);
[[nodiscard]] bool native_ends_with(platform::NativeView name, std::string_view ascii);

// Whether the name has the extension (the text after its last "."), ignoring ASCII case. A name whose
// only "." is its first character has none.
[[nodiscard]] bool has_extension(platform::NativeView name, std::string_view extension);

// The name test of a row alone.
[[nodiscard]] bool rule_name_matches(const ProjectRule& rule, platform::NativeView name);

// Whether the folder's path is a root (a drive's root, or "/"), whose children meet the drive-root
// skip list.
[[nodiscard]] bool is_drive_root(const std::filesystem::path& folder);

// Whether a folder that matched no rule is left out of the walk.
[[nodiscard]] bool is_skipped_folder(platform::NativeView name, bool parent_is_drive_root);

// The folder being listed, as the rule tests see it: its path and the names of all its entries.
struct ListedFolder {
  const platform::NativeString& path;
  std::span<const platform::NativeView> names;
};

// The first row that recognises the subfolder `name` of the listed folder, or none.
[[nodiscard]] const ProjectRule* match_rule(const ListedFolder& listed, platform::NativeView name);

}  // namespace vornacle::scanner
