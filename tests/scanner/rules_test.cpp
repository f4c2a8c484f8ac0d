/*
 * Tests the table that recognises generated folders, the name and extension matchers that go with
 * it, and the lists of folders a walk skips. One test compares PROJECT_RULES row by row with the
 * copy kept here, so a change to the product's table needs the same change in EXPECTED_RULES at
 * the same position. Small matcher tests feed in single names in the platform's native form. The
 * last tests lay out real folders in a TempTree, walk them and look the candidate up by its path,
 * which shows how row order, markers and inner files lead to an ecosystem.
 */
#include "scanner/rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/scan_support.h"
#include "support/temp_tree.h"

namespace vornacle::scanner {
namespace {

namespace fs = std::filesystem;
using test::TempTree;
using test_support::IsolatedEnvironment;

// Callers pass name_of's temporary straight in and use the result within the same full expression,
// while that string is still alive.
platform::NativeView native(const platform::NativeString& text) {
  return text;
}
// Goes through fs::path because its native string is wide on Windows and narrow on POSIX, so one
// ASCII literal serves both. Returns by value, since the path is a temporary and the reference
// from native() ends with it.
platform::NativeString name_of(std::string_view ascii) {
  return fs::path(ascii).native();
}

// The rows as the product documents them, written out independently of the table in the code.
struct ExpectedRule {
  // A trailing * makes the name a prefix: "cmake-build-*" covers "cmake-build-debug". Without it
  // the whole name must match.
  std::string_view name;
  // Entries looked for beside the folder. One match is enough, so "build" counts as Gradle with
  // settings.gradle.kts alone; "*.ext" matches by extension.
  std::vector<std::string_view> markers;
  // Entries looked for within the folder itself: .venv is recognised only if it holds pyvenv.cfg.
  std::vector<std::string_view> inside;
  std::string_view ecosystem;
  ItemKind kind;
  bool review;
};

// Copied into the four Gradle rows when EXPECTED_RULES is initialised. The order counts, since the
// row test compares marker lists as vectors.
const std::vector<std::string_view> GRADLE_MARKERS = {"build.gradle", "build.gradle.kts", "settings.gradle",
                                                      "settings.gradle.kts"};
const std::vector<std::string_view> DOTNET_MARKERS = {"*.csproj", "*.fsproj", "*.vbproj", "*.sln"};

// Row order is part of the rules: where rows share a name, the earlier one whose marker is present
// wins. With both Cargo.toml and pom.xml beside it "target" is Rust, and "build" beside
// build.gradle and pubspec.yaml is Gradle/Android, not Flutter. A row added before cmake-build-*
// also moves the index 47 used further down.
const ExpectedRule EXPECTED_RULES[] = {
    {"node_modules", {"package.json"}, {}, "Node.js", ItemKind::Deps, false},
    {"bower_components", {"bower.json"}, {}, "Bower", ItemKind::Deps, false},
    {".next", {"package.json"}, {}, "Next.js", ItemKind::Build, false},
    {".nuxt", {"package.json"}, {}, "Nuxt", ItemKind::Build, false},
    {".output", {"package.json"}, {}, "Nuxt/Nitro", ItemKind::Build, false},
    {".svelte-kit", {"package.json"}, {}, "SvelteKit", ItemKind::Build, false},
    {".angular", {"package.json"}, {}, "Angular", ItemKind::Cache, false},
    {".turbo", {"package.json"}, {}, "Turborepo", ItemKind::Cache, false},
    {".parcel-cache", {"package.json"}, {}, "Parcel", ItemKind::Cache, false},
    {".expo", {"package.json"}, {}, "Expo", ItemKind::Cache, false},
    {".docusaurus", {"package.json"}, {}, "Docusaurus", ItemKind::Cache, false},
    {".astro", {"package.json"}, {}, "Astro", ItemKind::Cache, false},
    {".vercel", {"package.json"}, {}, "Vercel", ItemKind::Build, false},
    {".serverless", {"serverless.yml", "serverless.ts"}, {}, "Serverless", ItemKind::Build, false},
    {"dist", {"package.json"}, {}, "JS bundle", ItemKind::Build, true},
    {"out", {"package.json"}, {}, "JS export", ItemKind::Build, true},
    {"target", {"Cargo.toml"}, {}, "Rust", ItemKind::Build, false},
    {"target", {"pom.xml"}, {}, "Maven", ItemKind::Build, false},
    {".gradle", GRADLE_MARKERS, {}, "Gradle", ItemKind::Cache, false},
    {"build", GRADLE_MARKERS, {}, "Gradle/Android", ItemKind::Build, false},
    {".cxx", GRADLE_MARKERS, {}, "Android NDK", ItemKind::Build, false},
    {".kotlin", GRADLE_MARKERS, {}, "Kotlin", ItemKind::Cache, false},
    {"Pods", {"Podfile"}, {}, "CocoaPods", ItemKind::Deps, false},
    {".build", {"Package.swift"}, {}, "SwiftPM", ItemKind::Build, false},
    {"DerivedData", {"*.xcodeproj", "*.xcworkspace"}, {}, "Xcode", ItemKind::Build, false},
    {".dart_tool", {"pubspec.yaml"}, {}, "Dart", ItemKind::Cache, false},
    {"build", {"pubspec.yaml"}, {}, "Flutter", ItemKind::Build, false},
    {"__pycache__", {}, {}, "Python", ItemKind::Cache, false},
    {".pytest_cache", {}, {}, "pytest", ItemKind::Cache, false},
    {".mypy_cache", {}, {}, "mypy", ItemKind::Cache, false},
    {".ruff_cache", {}, {}, "Ruff", ItemKind::Cache, false},
    {".tox", {}, {}, "tox", ItemKind::Deps, false},
    {".nox", {}, {}, "nox", ItemKind::Deps, false},
    {".venv", {}, {"pyvenv.cfg"}, "Python venv", ItemKind::Deps, true},
    {"venv", {}, {"pyvenv.cfg"}, "Python venv", ItemKind::Deps, true},
    {"bin", DOTNET_MARKERS, {}, ".NET", ItemKind::Build, false},
    {"obj", DOTNET_MARKERS, {}, ".NET", ItemKind::Build, false},
    {"vendor", {"composer.json"}, {}, "Composer", ItemKind::Deps, false},
    {".bundle", {"Gemfile"}, {}, "Bundler", ItemKind::Deps, false},
    {"_build", {"mix.exs"}, {}, "Elixir", ItemKind::Build, false},
    {"deps", {"mix.exs"}, {}, "Elixir", ItemKind::Deps, false},
    {".stack-work", {"stack.yaml"}, {}, "Haskell", ItemKind::Build, false},
    {"dist-newstyle", {"*.cabal", "cabal.project"}, {}, "Haskell", ItemKind::Build, false},
    {"elm-stuff", {"elm.json"}, {}, "Elm", ItemKind::Build, false},
    {"zig-cache", {"build.zig"}, {}, "Zig", ItemKind::Cache, false},
    {".zig-cache", {"build.zig"}, {}, "Zig", ItemKind::Cache, false},
    {"zig-out", {"build.zig"}, {}, "Zig", ItemKind::Build, false},
    {"cmake-build-*", {"CMakeLists.txt"}, {}, "CMake", ItemKind::Build, false},
    {"CMakeFiles", {"CMakeCache.txt"}, {}, "CMake", ItemKind::Build, false},
    {".terraform", {"*.tf"}, {}, "Terraform", ItemKind::Deps, false},
    {"Library", {"ProjectSettings"}, {}, "Unity", ItemKind::Cache, false},
    {"Temp", {"ProjectSettings"}, {}, "Unity", ItemKind::Cache, false},
    {"Intermediate", {"*.uproject"}, {}, "Unreal", ItemKind::Build, false},
    {"DerivedDataCache", {"*.uproject"}, {}, "Unreal", ItemKind::Cache, false},
    {"Binaries", {"*.uproject"}, {}, "Unreal", ItemKind::Build, true},
};

TEST(ProjectRules, EveryRowIsTheDocumentedOne) {
  // Fatal on a mismatch, because the loop runs to the table's size and would read past the end of
  // EXPECTED_RULES if the table were longer.
  ASSERT_EQ(PROJECT_RULES.size(), std::size(EXPECTED_RULES));
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < PROJECT_RULES.size(); ++i) {
    const ProjectRule& rule = PROJECT_RULES[i];
    const ExpectedRule& expected = EXPECTED_RULES[i];
    // Rows are counted from 1 in failure output, so index 47 shows as row 48.
    SCOPED_TRACE("row " + std::to_string(i + 1) + " " + std::string(expected.name));
    EXPECT_EQ(rule.name, expected.name);
    EXPECT_EQ(std::vector<std::string_view>(rule.markers.begin(), rule.markers.end()), expected.markers);
    EXPECT_EQ(std::vector<std::string_view>(rule.inside.begin(), rule.inside.end()), expected.inside);
    EXPECT_EQ(rule.ecosystem, expected.ecosystem);
    EXPECT_EQ(rule.kind, expected.kind);
    EXPECT_EQ(rule.review, expected.review);
    names.insert(rule.name);
  }
  // "target" and "build" appear twice each.
  EXPECT_EQ(names.size(), 53u);
}

TEST(ProjectRules, NamesMatchExactlyOrByPrefix) {
  const ProjectRule& node = PROJECT_RULES[0];
  // Picked by index, so the check on the next line stops the test if an inserted row has shifted
  // this one.
  const ProjectRule& cmake = PROJECT_RULES[47];
  ASSERT_EQ(cmake.name, "cmake-build-*");
  EXPECT_TRUE(rule_name_matches(node, native(name_of("node_modules"))));
  EXPECT_FALSE(rule_name_matches(node, native(name_of("Node_Modules"))));
  EXPECT_FALSE(rule_name_matches(node, native(name_of("node_modules2"))));
  EXPECT_TRUE(rule_name_matches(cmake, native(name_of("cmake-build-debug"))));
  // The part that * stands for may be empty, but the dash before it belongs to the prefix, so
  // "cmake-build" does not match.
  EXPECT_TRUE(rule_name_matches(cmake, native(name_of("cmake-build-"))));
  EXPECT_FALSE(rule_name_matches(cmake, native(name_of("cmake-build"))));
  EXPECT_FALSE(rule_name_matches(cmake, native(name_of("CMake-build-debug"))));
}

// The extension is what follows the last dot, and something must stand before that dot:
// "App.csproj.bak" ends in bak, and ".csproj" has no extension at all. In "x..csproj" the part
// before the last dot is "x.", so it counts.
TEST(ProjectRules, ExtensionsIgnoreAsciiCaseOnly) {
  struct Case {
    const char* name;
    bool csproj;
  };
  const Case cases[] = {
      {"App.csproj", true}, {"App.CSPROJ", true}, {"a.b.CsProj", true},
      {".csproj", false},   {"csproj", false},    {"App.csproj.bak", false},
      {"App.", false},      {"..", false},        {"x..csproj", true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_extension(native(name_of(c.name)), "csproj"), c.csproj) << c.name;
}

// Some names are skipped outside a drive root too, others only directly in it: on POSIX "proc" is
// skipped in the root but not elsewhere. Suffixes need their dot, so "Tools.app" is skipped and
// "app" is not. The root list depends on the platform, which is why "Windows" in the root is
// walked on POSIX and "proc" on Windows.
TEST(SkipLists, DecideByNameAndByPlace) {
  struct Case {
    const char* name;
    bool in_drive_root;
    bool skipped;
  };
  const Case cases[] = {
      {".git", false, true},
      {".cache", false, true},
      {"AppData", false, true},
      {"appdata", false, false},  // names compare exactly
      {"System Volume Information", false, true},
      {"Tools.app", false, true},
      {"app", false, false},
      {"Qt.framework", false, true},
      {"x.bundle", false, true},
      {"src", true, false},
#ifdef _WIN32
      {"Windows", true, true},
      {"Windows", false, false},
      {"Program Files (x86)", true, true},
      {"proc", true, false},
#else
      {"proc", true, true},
      {"proc", false, false},
      {"usr", true, true},
      {"lost+found", true, true},
      {"home", true, false},
      {"var", false, false},
      {"Windows", true, false},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_skipped_folder(native(name_of(c.name)), c.in_drive_root), c.skipped)
        << c.name << (c.in_drive_root ? " in the drive root" : "");
  }
}

// A volume mounted at /media/usb does not count as a drive root, and neither does a relative path.
TEST(SkipLists, OnlyTheRootOfTheFileSystemIsADriveRoot) {
#ifdef _WIN32
  EXPECT_TRUE(is_drive_root("C:\\"));
  EXPECT_FALSE(is_drive_root("C:\\Users"));
#else
  EXPECT_TRUE(is_drive_root("/"));
  EXPECT_FALSE(is_drive_root("/home"));
  EXPECT_FALSE(is_drive_root("/media/usb"));
  EXPECT_FALSE(is_drive_root("relative"));
#endif
}

// One project laid out by a case: the files beside the candidate folder, the candidate itself (with
// 2 MiB inside, so that size never decides), and what the walk should make of it.
struct RuleCase {
  const char* description;
  std::vector<const char*> beside;  // files beside the candidate; a name ending in "/" is a folder
  const char* folder;               // the candidate folder's name
  std::vector<const char*> inside;  // entries made inside the candidate
  const char* ecosystem;            // expected ecosystem; nullptr: not recognised
};

TEST(ProjectRules, RecogniseFoldersByTheirRows) {
  IsolatedEnvironment environment;
  // Markers may be folders, as All.sln/ and ProjectSettings/ show, and "*.ext" ignores ASCII case,
  // so App.CSPROJ and lib.Cabal count. A file named just .csproj has no extension and leaves bin
  // unrecognised.
  const RuleCase cases[] = {
      {"node_modules with package.json", {"package.json"}, "node_modules", {}, "Node.js"},
      {"node_modules without package.json", {}, "node_modules", {}, nullptr},
      {"other case of node_modules", {"package.json"}, "Node_Modules", {}, nullptr},
      {"target with Cargo.toml and pom.xml", {"pom.xml", "Cargo.toml"}, "target", {}, "Rust"},
      {"target with pom.xml alone", {"pom.xml"}, "target", {}, "Maven"},
      {"build with build.gradle", {"build.gradle", "pubspec.yaml"}, "build", {}, "Gradle/Android"},
      {"build with pubspec.yaml alone", {"pubspec.yaml"}, "build", {}, "Flutter"},
      {"build with a later gradle marker", {"settings.gradle.kts"}, "build", {}, "Gradle/Android"},
      {"build alone", {}, "build", {}, nullptr},
      {"bin beside an upper-case project file", {"App.CSPROJ"}, "bin", {}, ".NET"},
      {"bin beside a file named .csproj", {".csproj"}, "bin", {}, nullptr},
      {"obj beside a solution folder", {"All.sln/"}, "obj", {}, ".NET"},
      {"DerivedData beside an Xcode project folder", {"App.xcodeproj/"}, "DerivedData", {}, "Xcode"},
      {"cmake-build-debug", {"CMakeLists.txt"}, "cmake-build-debug", {}, "CMake"},
      {"cmake-build without the dash", {"CMakeLists.txt"}, "cmake-build", {}, nullptr},
      {"Library of a Unity project", {"ProjectSettings/"}, "Library", {}, "Unity"},
      {"__pycache__ needs nothing", {}, "__pycache__", {}, "Python"},
      {".venv with pyvenv.cfg", {}, ".venv", {"pyvenv.cfg"}, "Python venv"},
      {".venv without pyvenv.cfg", {}, ".venv", {}, nullptr},
      {"venv with pyvenv.cfg", {}, "venv", {"pyvenv.cfg"}, "Python venv"},
      {".serverless with serverless.ts", {"serverless.ts"}, ".serverless", {}, "Serverless"},
      {"dist-newstyle with a .cabal file", {"lib.Cabal"}, "dist-newstyle", {}, "Haskell"},
      {".terraform with a .tf file", {"main.tf"}, ".terraform", {}, "Terraform"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // A fresh tree for each case, so that markers laid out for one cannot make the folder of the
    // next one match.
    TempTree tree;
    for (const char* entry : c.beside) {
      const std::string name = entry;
      if (name.ends_with('/')) {
        tree.folder("project/" + name);
      } else {
        tree.file("project/" + name, "");
      }
    }
    const std::string folder = std::string("project/") + c.folder;
    // Writing the payload also brings the candidate folder into being, which cases with an empty
    // inside list depend on.
    tree.sparse_file(folder + "/payload.bin", 2 << 20);
    for (const char* entry : c.inside) tree.file(folder + "/" + entry, "home = /usr\n");

    const auto result = test_support::walk(tree.root());
    // Looked up by the candidate's own path, so other items from the same walk cannot decide the
    // case.
    const ScanItem* item = test_support::find_item(result.items, tree.path(folder));
    if (c.ecosystem == nullptr) {
      EXPECT_EQ(item, nullptr);
    } else {
      // Fatal, since item is dereferenced next. It leaves the whole test, so the cases after a
      // miss do not run.
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->ecosystem, c.ecosystem);
      // The label is the folder's real name and not the row's pattern: "cmake-build-debug", not
      // "cmake-build-*".
      EXPECT_EQ(item->label, c.folder);
    }
  }
}

// The two projects differ only in where their package.json link leads. The good link reaches a
// file, so its node_modules is listed. The bad one names missing.json, which is not created, so
// the marker counts as absent although an entry called package.json is there.
TEST(ProjectRules, MarkersFollowLinksAndADanglingOneIsAbsent) {
  IsolatedEnvironment environment;
  TempTree tree;
  tree.file("elsewhere/package.json", "{}");
  tree.link("good/package.json", tree.path("elsewhere/package.json"));
  tree.sparse_file("good/node_modules/a.bin", 2 << 20);
  tree.link("bad/package.json", tree.path("elsewhere/missing.json"));
  tree.sparse_file("bad/node_modules/a.bin", 2 << 20);

  const auto result = test_support::walk(tree.root());
  EXPECT_NE(test_support::find_item(result.items, tree.path("good/node_modules")), nullptr);
  EXPECT_EQ(test_support::find_item(result.items, tree.path("bad/node_modules")), nullptr);
}

}  // namespace
}  // namespace vornacle::scanner
