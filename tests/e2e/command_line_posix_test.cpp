// The command line run as the real binary on fixture trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/home.h"
#include "support/json_paths.h"
#include "support/mount_namespace.h"

namespace vornacle::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Starts the program with one argument list after another and compares exit code, standard output
// and standard error with exact texts, then looks at which folders and data files are left. SetUp
// lays out the projects, code() turns their names into the paths the program prints, and keep()
// stores a kept path, which has to happen before the run it should affect. JSON output goes
// through parse_json() and paths_of(), which keeps the order. The item sizes all differ (4, 3, 2,
// 1.5 and 1 MiB), so largest first allows just one order.
constexpr std::uint64_t MIB = 1 << 20;

// A copy of the help text kept apart from the program's own, so that a change to either shows.
const char* const HELP_TEXT =
    "Vornacle: find and clear build output, dependency installs and caches.\n"
    "\n"
    "USAGE\n"
    "  vornacle                      Open the app\n"
    "  vornacle <folder>...          Open the app and scan these folders\n"
    "  vornacle scan  [folder...] [options]\n"
    "  vornacle clean [folder...] [options]\n"
    "\n"
    "  With no folders, every drive is scanned (plus shared caches and tools).\n"
    "  `clean` only shows what it would remove. Add --yes to remove it.\n"
    "\n"
    "OPTIONS\n"
    "  --older-than <age>   Only projects idle at least this long: 30d, 12w, 6m, 1y (default 30d)\n"
    "  --kind <kinds>       Comma-separated: deps, build, cache, caches, installers,\n"
    "                       docker, emulators, toolchains (default deps,build,cache)\n"
    "  --min-size <size>    Skip anything smaller, e.g. 100mb, 1gb\n"
    "  --include-review     Also items marked \"check before clearing\" (dist, .venv, ...)\n"
    "  --include-dirty      Also repos with uncommitted changes\n"
    "  --permanent          Delete instead of moving to the Trash / Recycle Bin\n"
    "  -y, --yes            Actually clear (clean only)\n"
    "  --json               Machine-readable output\n"
    "  -h, --help           This help\n"
    "  -V, --version        Version\n"
    "\n"
    "EXAMPLES\n"
    "  vornacle clean ~/code --older-than 90d          # preview\n"
    "  vornacle clean ~/code --older-than 90d --yes    # clear\n"
    "  vornacle clean --kind caches,docker --json      # shared caches and Docker, as JSON\n"
    "\n"
    "EXIT CODES\n"
    "  0 ok \xc2\xb7 1 some items failed \xc2\xb7 2 bad usage\n";

// The projects of most tests, all under code/:
//   app/      package.json, node_modules (2 MiB) and dist (1.5 MiB, check first), idle 40 days
//   crate/    Cargo.toml and target (3 MiB), idle 50 days
//   kept/     package.json and node_modules (1 MiB), idle 60 days; a kept path in some tests
//   fresh/    package.json and node_modules (4 MiB), touched today
//   small/    package.json and node_modules of 1000 bytes: below the 1 MiB floor, never listed
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const TempTree& tree = home.tree();
    // dist is made before make_project() sets up the rest of app: added later, it would give the
    // code/app folder a new modification time. The size is multiplied before it is divided,
    // because 3 / 2 alone is 1 in integers; this way it is 1,572,864 bytes.
    tree.sparse_file("code/app/dist/bundle.js", 3 * MIB / 2);
    make_project(tree, "code/app", "package.json", "node_modules", 2 * MIB, 40.5);
    make_project(tree, "code/crate", "Cargo.toml", "target", 3 * MIB, 50.5);
    // Exactly 1 MiB, and scan still lists it: the floor itself is included.
    make_project(tree, "code/kept", "package.json", "node_modules", MIB, 60.5);
    make_project(tree, "code/fresh", "package.json", "node_modules", 4 * MIB, 0);
    // Idle for 90 days, so that its size alone keeps it out of the lists.
    make_project(tree, "code/small", "package.json", "node_modules", 1000, 90);
  }

  [[nodiscard]] std::string code(std::string_view relative = {}) const {
    // The empty case is separate because "code/" plus nothing would end in a slash, and the tests
    // compare paths as exact text.
    return relative.empty() ? home.text("code") : home.text("code/" + std::string(relative));
  }

  void keep(std::string_view relative) const {
    // Only the kept path is written, without "enabled" or "folders". The list lives in the
    // settings of the automatic run, yet a `clean` typed by hand obeys it too.
    home.write_data("auto.json", ordered_json{{"keep", {code(relative)}}}.dump(2));
  }

  Home home;
};

ordered_json parse_json(const std::string& text) {
  ordered_json value = ordered_json::parse(text, nullptr, false);
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
  // one. After a failure the caller goes on with a discarded value.
  EXPECT_FALSE(value.is_discarded()) << text;
  return value;
}

TEST_F(CommandLine, HelpAndVersionExactly) {
  // The bare word `help` works like the two options.
  for (const char* word : {"-h", "--help", "help"}) {
    const Finished run = home.run({word});
    EXPECT_EQ(run.exit_code, 0) << word;
    EXPECT_EQ(run.out, HELP_TEXT) << word;
    EXPECT_EQ(run.err, "") << word;
  }
  for (const char* word : {"-V", "--version"}) {
    const Finished run = home.run({word});
    EXPECT_EQ(run.exit_code, 0);
    // The version is spelled out, so raising it in the program means changing it here as well.
    EXPECT_EQ(run.out, "vornacle 0.2.0\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CommandLine, UsageErrorsGoToStandardErrorWithExitTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // After a command, --help is just an unknown option, and `emulator` fails because the kind is
  // called `emulators`. The bad size is quoted trimmed and in lower case: " 2XB " comes back as
  // 2xb. The rows call code(), so the table has to be built inside the test.
  const Case cases[] = {
      {{"scan", "--help"}, "unknown option --help"},
      {{"scan", code(), "--yes"}, "--yes only applies to `clean`"},
      {{"clean", code(), "--older-than"}, "--older-than needs a value"},
      {{"clean", "--kind", "emulator", code()}, "unknown kind emulator"},
      {{"scan", "--min-size", " 2XB "}, "bad size unit in 2xb"},
      // Usage errors come before the folder check.
      {{"scan", "/nowhere/at/all", "--bogus"}, "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    const Finished run = home.run(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    // std::string comes first because two plain character pointers cannot be added.
    EXPECT_EQ(run.err, std::string("vornacle: ") + c.message + "\nRun `vornacle --help` for usage.\n");
  }
}

TEST_F(CommandLine, FolderThatIsNoFolderGivesExitTwo) {
  const TempTree& tree = home.tree();
  tree.file("notes.txt", "hello");
  // The target "gone" is never made, so the link itself exists but leads nowhere.
  tree.link("dangling", tree.path("gone"));
  const std::string file = home.text("notes.txt");
  const std::string dangling = home.text("dangling");
  const std::string missing = home.text("missing");
  // The empty string is a folder argument like the others and must be refused, not taken as "no
  // folders", which would mean every drive.
  for (const std::string& bad : {file, dangling, missing, std::string()}) {
    // A good folder before the bad one does not help: every folder must pass before anything is scanned.
    const Finished run = home.run({"clean", code(), bad, "--yes"});
    EXPECT_EQ(run.exit_code, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_EQ(run.err, "vornacle: not a folder: " + bad + "\n");
  }
  // --yes was given in all four runs, so this file is still here only because each run stopped at
  // the folder check.
  EXPECT_TRUE(fs::exists(code("app/node_modules/payload.bin")));
}

TEST_F(CommandLine, ScanJsonKeyByKey) {
  const Finished run = home.run({"scan", code(), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const ordered_json items = parse_json(run.out);
  ASSERT_TRUE(items.is_array());
  // Largest first; scan lists check-first, fresh and kept items too, and nothing below 1 MiB.
  EXPECT_EQ(paths_of(items), (std::vector<std::string>{code("fresh/node_modules"), code("crate/target"),
                                                       code("app/node_modules"), code("app/dist"),
                                                       code("kept/node_modules")}));
  // Third by size: fresh has 4 MiB, crate 3 MiB and this one 2 MiB. The indexes below rest on the
  // order just checked.
  const ordered_json& deps = items[2];
  std::vector<std::string> keys;
  for (const auto& [key, value] : deps.items()) keys.push_back(key);
  // ordered_json keeps the keys as they stand in the text; plain nlohmann::json would sort them,
  // and a changed key order would go unseen.
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "label", "ecosystem", "kind", "risk", "bytes", "files",
                                            "idle_days", "suggested", "uncommitted", "reason", "command"}));
  EXPECT_EQ(deps["label"], "node_modules");
  EXPECT_EQ(deps["ecosystem"], "Node.js");
  EXPECT_EQ(deps["kind"], "deps");
  EXPECT_EQ(deps["risk"], "safe");
  EXPECT_EQ(deps["bytes"], 2 * MIB);
  EXPECT_EQ(deps["files"], 1);
  // The project was made 40.5 days old; the age is cut down to whole days, not rounded up.
  EXPECT_EQ(deps["idle_days"], 40);
  EXPECT_EQ(deps["suggested"], true);
  EXPECT_EQ(deps["uncommitted"], false);
  EXPECT_EQ(deps["reason"], "Project idle 40 days; regenerates on next build");
  // An item cleared by removing its folder has no command, but the key is still there, with null.
  EXPECT_TRUE(deps["command"].is_null());

  const ordered_json& dist = items[3];
  EXPECT_EQ(dist["kind"], "build");
  EXPECT_EQ(dist["risk"], "review");
  EXPECT_EQ(dist["ecosystem"], "JS bundle");
  // Its project is idle 40 days as well, so here it is the risk and not the age that holds the
  // suggestion back.
  EXPECT_EQ(dist["suggested"], false);
  EXPECT_EQ(dist["reason"], "Review: JS bundle output; check before clearing");

  EXPECT_EQ(items[1]["ecosystem"], "Rust");
  EXPECT_EQ(items[1]["idle_days"], 50);
  EXPECT_EQ(items[0]["idle_days"], 0);
  EXPECT_EQ(items[0]["suggested"], false);

  // The exact layout: two-space indent, keys and values separated by ": ".
  EXPECT_EQ(run.out.substr(0, 8), "[\n  {\n  ");
  EXPECT_NE(run.out.find("\n    \"label\": \"node_modules\",\n"), std::string::npos);
  // The last six characters are two spaces, a brace, a line feed, a bracket and the final line
  // feed.
  EXPECT_EQ(run.out.substr(run.out.size() - 6), "  }\n]\n");
}

TEST_F(CommandLine, ScanFiltersByKindAndSize) {
  // A fraction is accepted. 2.5 MB lies between target with 3 MiB and app's node_modules with 2
  // MiB, so the cut falls there.
  const Finished big = home.run({"scan", code(), "--json", "--min-size", "2.5mb"});
  EXPECT_EQ(paths_of(parse_json(big.out)),
            (std::vector<std::string>{code("fresh/node_modules"), code("crate/target")}));
  const Finished builds = home.run({"scan", code(), "--json", "--kind", "build"});
  EXPECT_EQ(paths_of(parse_json(builds.out)),
            (std::vector<std::string>{code("crate/target"), code("app/dist")}));
  // The only project here is below the floor; the result must still be valid JSON, an empty array
  // and not empty output.
  const Finished none = home.run({"scan", code("small"), "--json"});
  EXPECT_EQ(none.out, "[]\n");
}

TEST_F(CommandLine, ScanTextRowsAndSummary) {
  // app is named first, yet crate's target heads the list: items of all the given folders are
  // sorted together. The sum is 3 + 2 + 1.5 = 6.50 MB.
  const Finished run = home.run({"scan", code("app"), code("crate")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");  // standard error is a file here: no progress bytes at all
  EXPECT_EQ(run.out, "   3.00 MB  Rust              " + code("crate/target") +
                         "  [Project idle 50 days; regenerates on next build]\n"
                         "   2.00 MB  Node.js           " +
                         code("app/node_modules") +
                         "  [Project idle 40 days; regenerates on next build]\n"
                         "   1.50 MB  JS bundle         " +
                         code("app/dist") +
                         "  [Review: JS bundle output; check before clearing]\n"
                         "Found 3 items, 6.50 MB.\n");
  // `--scan` is taken as the command `scan`. The text up to the first line feed is the item's row,
  // so what remains is the summary, which says "1 items" without a singular.
  const Finished one = home.run({"--scan", code("kept")});
  EXPECT_EQ(one.out.substr(one.out.find('\n') + 1), "Found 1 items, 1.00 MB.\n");
}

TEST_F(CommandLine, CleanWithoutYesOnlyLists) {
  // At 60 days idle this project would pass the age test, so only the kept path can leave it out.
  keep("kept");
  const Finished run = home.run({"clean", code()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Not the check-first dist, not the fresh project, not the kept one.
  EXPECT_EQ(run.out, "   3.00 MB  Rust              " + code("crate/target") +
                         "  [Project idle 50 days; regenerates on next build]\n"
                         "   2.00 MB  Node.js           " +
                         code("app/node_modules") +
                         "  [Project idle 40 days; regenerates on next build]\n"
                         "Would clear 2 items, 5.00 MB.\n"
                         "Nothing was removed. Add --yes to clear these.\n");
  EXPECT_TRUE(fs::exists(code("app/node_modules")));
  EXPECT_TRUE(fs::exists(code("crate/target")));
  // --dry-run after --yes lists again.
  const Finished dry = home.run({"clean", code(), "--yes", "--dry-run", "--older-than", "45d"});
  // With 45d, crate at 50 days stays in and app at 40 days drops out, which leaves 3 MiB. Cutting
  // at "Would" skips the item rows.
  EXPECT_EQ(dry.out.substr(dry.out.find("Would")),
            "Would clear 1 items, 3.00 MB.\nNothing was removed. Add --yes to clear these.\n");
  const Finished nothing = home.run({"clean", code("small")});
  // With no items the hint about --yes is left out.
  EXPECT_EQ(nothing.out, "Would clear 0 items, 0 B.\n");
  // A run that only lists must not touch the running total.
  EXPECT_FALSE(fs::exists(home.data_file("totals.json")));
}

TEST_F(CommandLine, CleanOptionsWidenTheChoice) {
  // An age of 0 needs no unit and lets in even the project touched today, --include-review adds
  // dist, and kept appears because this test never calls keep().
  const Finished loose = home.run({"clean", code(), "--json", "--include-review", "--older-than", "0"});
  EXPECT_EQ(
      paths_of(parse_json(loose.out)),
      (std::vector<std::string>{code("fresh/node_modules"), code("crate/target"), code("app/node_modules"),
                                code("app/dist"), code("kept/node_modules")}));
  // 8w is 56 days: kept with 60 passes, crate with 50 does not.
  const Finished old = home.run({"clean", code(), "--json", "--older-than", "8w"});
  EXPECT_EQ(paths_of(parse_json(old.out)), (std::vector<std::string>{code("kept/node_modules")}));
}

TEST_F(CommandLine, CleanSharedCachesWithoutAnAge) {
  // Shared items have no idle age of their own and still pass `clean`'s age test; the folder is
  // scanned too, but its project items are not of the asked kind.
  home.tree().sparse_file("home/.npm/_cacache/content/blob", 2 * MIB);
  const Finished run = home.run({"clean", code(), "--kind", "caches", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ordered_json items = parse_json(run.out);
  ASSERT_EQ(items.size(), 1u) << run.out;
  EXPECT_EQ(items[0]["path"], home.text("home/.npm/_cacache"));
  // The option calls this kind `caches`, but the JSON output calls it "global".
  EXPECT_EQ(items[0]["kind"], "global");
  EXPECT_TRUE(items[0]["idle_days"].is_null());
  // With the default kinds the shared locations are not even looked at.
  const Finished projects = home.run({"clean", code(), "--json"});
  for (const auto& item : parse_json(projects.out)) EXPECT_NE(item["kind"], "global");
}

TEST_F(CommandLine, CleanYesMovesToTheTrashAndCountsTheTotal) {
  keep("kept");
  const Finished run = home.run({"clean", code(), "--yes"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The cleared size has two decimals and the running total one. The total equals this clear
  // because the fixture starts without a totals file.
  EXPECT_EQ(run.out, "Cleared 2 items, 5.00 MB. 5.0 MB freed with Vornacle so far.\n");
  EXPECT_FALSE(fs::exists(code("app/node_modules")));
  EXPECT_FALSE(fs::exists(code("crate/target")));
  // The payload is checked, not just the folder, to show that the contents moved along.
  EXPECT_TRUE(fs::exists(home.trash_files() / "node_modules" / "payload.bin"));
  EXPECT_TRUE(fs::exists(home.trash_files() / "target" / "payload.bin"));
  // Left alone: the kept project, the check-first dist, the fresh project.
  EXPECT_TRUE(fs::exists(code("kept/node_modules/payload.bin")));
  EXPECT_TRUE(fs::exists(code("app/dist/bundle.js")));
  EXPECT_TRUE(fs::exists(code("fresh/node_modules/payload.bin")));

  const ordered_json totals = parse_json(read_text(home.data_file("totals.json")));
  EXPECT_EQ(totals["bytes"], 5 * MIB);
  EXPECT_EQ(totals["items"], 2);
  EXPECT_GT(totals["since"].get<std::uint64_t>(), 0u);
  // A clear never writes the history: it holds automatic runs only.
  EXPECT_FALSE(fs::exists(home.data_file("history.json")));

  // A second clear with nothing left reports the running total as stored.
  const Finished again = home.run({"clean", code(), "--yes"});
  EXPECT_EQ(again.exit_code, 0);
  // Adding 0 leaves the stored 5 MiB as they were. The kept, fresh and check-first items are still
  // on disk but do not count as left to clear.
  EXPECT_EQ(again.out, "Cleared 0 items, 0 B. 5.0 MB freed with Vornacle so far.\n");
}

TEST_F(CommandLine, CleanYesPermanentJson) {
  // app also holds dist, but without --include-review it stays out, so two items come back and not
  // three.
  const Finished run = home.run({"clean", code("crate"), code("app"), "--permanent", "-y", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ordered_json items = parse_json(run.out);
  ASSERT_EQ(items.size(), 2u);
  for (const auto& item : items) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    // The 12 keys of a scan plus "cleared" at the end; "error" is absent when an item was cleared.
    EXPECT_EQ(keys.size(), 13u);
    EXPECT_EQ(keys.back(), "cleared");
    EXPECT_EQ(item["cleared"], true);
  }
  EXPECT_FALSE(fs::exists(code("crate/target")));
  EXPECT_FALSE(fs::exists(code("app/node_modules")));
  // With --permanent nothing may pass through the Trash.
  EXPECT_FALSE(fs::exists(home.trash_files() / "target"));
  EXPECT_FALSE(fs::exists(home.trash_files() / "node_modules"));
  // Only the build output goes; the project's own files stay.
  EXPECT_TRUE(fs::exists(code("crate/Cargo.toml")));
}

TEST_F(CommandLine, CleanNothingKeptWritesNoTotals) {
  const Finished run = home.run({"clean", code("small"), "--yes", "--json"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "[]\n");
  const Finished text = home.run({"clean", code("small"), "--yes"});
  // Without a totals file the running total counts as 0, and a clear of nothing does not create
  // the file, as the next check shows.
  EXPECT_EQ(text.out, "Cleared 0 items, 0 B. 0.0 MB freed with Vornacle so far.\n");
  EXPECT_FALSE(fs::exists(home.data_file("totals.json")));
}

TEST_F(CommandLine, ItemThatCannotBeClearedGivesExitOne) {
  // A Trash whose folder cannot be made, even by root: its parent is a plain file.
  home.tree().file("blocker", "not a folder");
  // Both runs below use this setting. The Trash would be made under the data folder, and no folder
  // can be made below a plain file.
  home.set("XDG_DATA_HOME", home.text("blocker") + "/data");
  const Finished run = home.run({"clean", code("app"), "--yes"});
  EXPECT_EQ(run.exit_code, 1);
  const std::string first_line = "Cleared 0 items, 0 B. 0.0 MB freed with Vornacle so far.\n";
  // ASSERT, because the cut that follows takes this line's length for granted and would throw on
  // shorter output.
  ASSERT_EQ(run.out.substr(0, first_line.size()), first_line);
  const std::string failure = run.out.substr(first_line.size());
  // rfind with position 0 is a test for the beginning. The reason after the path is left open,
  // since its wording comes from elsewhere.
  EXPECT_EQ(failure.rfind("  failed: " + code("app/node_modules") + ": ", 0), 0u) << failure;
  EXPECT_EQ(failure.back(), '\n');
  // A failed move to the Trash must not turn into a deletion. It also leaves the item in place for
  // the JSON run below.
  EXPECT_TRUE(fs::exists(code("app/node_modules/payload.bin")));

  const Finished json = home.run({"clean", code("app"), "--yes", "--json"});
  EXPECT_EQ(json.exit_code, 1);
  const ordered_json items = parse_json(json.out);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["cleared"], false);
  EXPECT_TRUE(items[0]["error"].is_string());
  EXPECT_FALSE(items[0]["error"].get<std::string>().empty());
  EXPECT_FALSE(fs::exists(home.data_file("totals.json")));
}

// A tmpfs mounted inside app/node_modules, in a private mount namespace made for each run: the
// launcher mounts it, writes kept.txt on it, runs the program, and exits 99 when kept.txt is gone.
TEST_F(CommandLine, AnItemHoldingAMountPointSaysSoAndNothingOnItIsTouched) {
  if (const std::optional<std::string> refusal = mount_namespace_refusal()) GTEST_SKIP() << *refusal;
  const std::string mount = code("app/node_modules/share");
  home.tree().folder("code/app/node_modules/share");
  const std::vector<std::string> launcher = {
      "/usr/bin/unshare",
      "-m",
      "--propagation",
      "private",
      "/bin/sh",
      "-c",
      "m=$1; shift; mount -t tmpfs vornacle-test \"$m\" || exit 97; echo keep > \"$m/kept.txt\"; "
      "\"$@\"; code=$?; [ \"$(cat \"$m/kept.txt\")\" = keep ] || exit 99; exit $code",
      "sh",
      mount};
  const std::string mounted = "another file system is mounted at " + mount + "; it was left alone";

  const Finished scan = home.run_launched(launcher, {"scan", code("app"), "--json"});
  ASSERT_EQ(scan.exit_code, 0) << scan.err;
  const ordered_json items = parse_json(scan.out);
  ASSERT_EQ(items.size(), 2u) << scan.out;
  EXPECT_EQ(items[0]["path"], code("app/node_modules"));
  EXPECT_EQ(items[0]["risk"], "review");
  EXPECT_EQ(items[0]["reason"],
            "Review: another file system is mounted inside it at " + mount + "; check before clearing");

  // Not cleared unless asked for; when asked, it fails with the reason in both modes.
  const Finished plain = home.run_launched(launcher, {"clean", code("app"), "--yes", "--permanent"});
  EXPECT_EQ(plain.exit_code, 0) << plain.out << plain.err;
  EXPECT_EQ(plain.out, "Cleared 0 items, 0 B. 0.0 MB freed with Vornacle so far.\n");
  const Finished permanent =
      home.run_launched(launcher, {"clean", code("app"), "--yes", "--permanent", "--include-review"});
  EXPECT_EQ(permanent.exit_code, 1) << permanent.out << permanent.err;
  EXPECT_NE(permanent.out.find("  failed: " + code("app/node_modules") + ": " + mounted + "\n"),
            std::string::npos)
      << permanent.out;
  EXPECT_FALSE(fs::exists(code("app/node_modules/payload.bin")));  // the rest of it went

  make_project(home.tree(), "code/app", "package.json", "node_modules", 2 * MIB, 40.5);
  const Finished trash = home.run_launched(launcher, {"clean", code("app"), "--yes", "--include-review"});
  EXPECT_EQ(trash.exit_code, 1) << trash.out << trash.err;
  EXPECT_NE(trash.out.find("  failed: " + code("app/node_modules") +
                           ": The Recycle Bin operation failed: " + mounted + "\n"),
            std::string::npos)
      << trash.out;
  EXPECT_TRUE(fs::exists(code("app/node_modules/payload.bin")));
  EXPECT_FALSE(fs::exists(home.trash_files() / "node_modules"));
}

TEST_F(CommandLine, LinkToAFolderIsWalkedAsTheFolderItNames) {
  // A root given through a link passes the folder check and is walked as its target (the link is
  // followed for the root alone); its items carry the folder's own path, the one the kept paths are
  // compared with and the clearing starts from.
  home.tree().link("to-app", home.path("code/app"));
  const Finished run = home.run({"scan", home.text("to-app"), "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The paths go through code/app and not through the link to-app.
  EXPECT_EQ(paths_of(parse_json(run.out)),
            (std::vector<std::string>{home.text("code/app/node_modules"), home.text("code/app/dist")}));
}

TEST_F(CommandLine, ProgressOnlyOnATerminalAndNeverWithJson) {
  // A small tree is done before the first progress line is due, so the terminal gets only the closing
  // erase of the line.
  const Finished terminal = home.run({"scan", code()}, ErrorStream::Terminal);
  EXPECT_EQ(terminal.exit_code, 0);
  // A carriage return to the start of the line, then the terminal sequence that erases it; these
  // bytes come even when no progress was shown.
  EXPECT_EQ(terminal.err, "\r\x1b[2K");
  const Finished json = home.run({"scan", code(), "--json"}, ErrorStream::Terminal);
  EXPECT_EQ(json.err, "");
  const Finished file = home.run({"scan", code()});
  EXPECT_EQ(file.err, "");
}

TEST_F(CommandLine, UncommittedRepositoryNeedsIncludeDirty) {
  // A git repository whose only commit is 40 days old, with a tracked file changed since.
  make_project(home.tree(), "code/repo", "package.json", "node_modules", 2 * MIB, 40.5);
  const std::string repo = code("repo");
  // A prefix used for three commands, so each changes into the repository itself. HOME and
  // GIT_CONFIG_NOSYSTEM keep the git settings of the user and the machine out, and the name and
  // address are given because a commit needs them. "@" marks a time in seconds, cast to an integer
  // so that no decimals are printed. The path stands in single quotes and so must not contain one.
  const std::string git =
      "cd '" + repo + "' && HOME='" + home.text("home") + "' GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_DATE=@" +
      std::to_string(static_cast<long long>(std::time(nullptr) - 40.5 * DAY)) + " GIT_COMMITTER_DATE=@" +
      std::to_string(static_cast<long long>(std::time(nullptr) - 40.5 * DAY)) +
      " git -c user.name=t -c user.email=t@example.invalid";
  if (std::system(
          (git + " init -q && " + git + " add package.json && " + git + " commit -q -m one").c_str()) != 0) {
    GTEST_SKIP() << "git is not usable here";
  }
  // Must come after the commit: the file is then tracked and differs from what was committed.
  home.tree().file("code/repo/package.json", "{\"changed\": true}\n");

  const Finished scan = home.run({"scan", repo, "--json"});
  const ordered_json items = parse_json(scan.out);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["uncommitted"], true);
  // At 40 days the item would be old enough; the uncommitted change alone takes the suggestion
  // away.
  EXPECT_EQ(items[0]["suggested"], false);
  EXPECT_EQ(items[0]["reason"], "Repo has uncommitted changes; left unselected");

  EXPECT_EQ(home.run({"clean", repo}).out, "Would clear 0 items, 0 B.\n");
  // The same command with --include-dirty lists the item, so the zero above was due to the
  // uncommitted change.
  EXPECT_EQ(paths_of(parse_json(home.run({"clean", repo, "--include-dirty", "--json"}).out)),
            (std::vector<std::string>{repo + "/node_modules"}));
}

TEST_F(CommandLine, WindowStartWithoutAWindow) {
#if VORNACLE_HAS_WINDOW
  GTEST_SKIP() << "this build opens a real window";
#else
  // None of these starts a command: --auto-clean and `scan` count only as the first argument, and
  // `HELP` in capitals is not `help`. All are taken as a request for the window. The first entry
  // names its type because bare braces would give the loop no element type.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {code()}, {"--force", "--auto-clean"}, {"HELP"}, {code(), "scan"}}) {
    const Finished run = home.run(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vornacle: this build has no window; run `vornacle --help`\n");
  }
#endif
}

}  // namespace
}  // namespace vornacle::test
