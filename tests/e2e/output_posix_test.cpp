// What the command line prints when names hold control characters, and when its output cannot be
// written.
#include <gtest/gtest.h>

#include <string>

#include "e2e/home.h"

namespace vornacle::test {
namespace {

constexpr std::uint64_t MIB = 1 << 20;

// Each project must stay one row however its name is built. The rows come largest first, 3 MiB
// before 2 MiB, and the age of 40.5 shows as 40 days.
TEST(Output, NamesWithControlCharactersAreWrittenOut) {
  Home home;
  // A name that would print a second, forged row, and one that would clear the terminal.
  const std::string forged = "x\n   9.99 GB  Node.js           /fake/node_modules  [fake]";
  make_project(home.tree(), "code/" + forged, "package.json", "node_modules", 2 * MIB, 40.5);
  // Each hex escape ends at the '[' because that is no hex digit; a digit or a letter from a to f
  // there would be read into it.
  make_project(home.tree(), "code/\x1b[2J\x1b[Hclear", "Cargo.toml", "target", 3 * MIB, 40.5);
  const Finished run = home.run({"scan", home.text("code")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "   3.00 MB  Rust              " + home.text("code") +
                         "/\\x1b[2J\\x1b[Hclear/target  [" +
                         "Project idle 40 days; regenerates on next build]\n"
                         "   2.00 MB  Node.js           " +
                         home.text("code") +
                         "/x\\n   9.99 GB  Node.js           /fake/node_modules  [fake]/node_modules  "
                         "[Project idle 40 days; regenerates on next build]\n"
                         "Found 2 items, 5.00 MB.\n");
  // The expected text holds a backslash followed by x1b, four printable characters; this looks for
  // the raw escape byte itself.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST(Output, ErrorMessagesWriteOutControlCharacters) {
  Home home;
  const Finished folder = home.run({"scan", home.text("missing\x1b[2J")});
  EXPECT_EQ(folder.exit_code, 2);
  EXPECT_EQ(folder.err, "vornacle: not a folder: " + home.text("missing") + "\\x1b[2J\n");
  const Finished option = home.run({"scan", "--\x1b[31mred"});
  // Bad arguments end with 2, while output that cannot be written ends with 1 in the test below.
  EXPECT_EQ(option.exit_code, 2);
  EXPECT_EQ(option.err, "vornacle: unknown option --\\x1b[31mred\nRun `vornacle --help` for usage.\n");
}

TEST(Output, AFailedWriteToStandardOutputIsAnError) {
  Home home;
  make_project(home.tree(), "code/app", "package.json", "node_modules", 2 * MIB, 40.5);
  // On Linux each write to /dev/full fails with ENOSPC, which is error 28.
  const std::string full_disk = "vornacle: cannot write the output: No space left on device (os error 28)\n";
  // The clean in this list has no --yes. It must leave node_modules in place, because the
  // confirmed clean after the loop expects to remove it and to count one item.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"scan", home.text("code")},
           {"scan", home.text("code"), "--json"},
           {"clean", home.text("code")},
           {"--help"},
           {"--version"},
       }) {
    const Finished run = home.run_with_output(arguments, "/dev/full");
    EXPECT_EQ(run.exit_code, 1) << arguments.front();
    EXPECT_EQ(run.err, full_disk) << arguments.front();
  }

  // A clear that cannot be reported still happened and is counted; the exit code says the report
  // was lost.
  const Finished clean =
      home.run_with_output({"clean", home.text("code"), "--yes", "--permanent"}, "/dev/full");
  EXPECT_EQ(clean.exit_code, 1);
  EXPECT_EQ(clean.err, full_disk);
  EXPECT_FALSE(std::filesystem::exists(home.path("code/app/node_modules")));
  EXPECT_NE(read_text(home.data_file("totals.json")).find("\"items\": 1"), std::string::npos);
}

}  // namespace
}  // namespace vornacle::test
