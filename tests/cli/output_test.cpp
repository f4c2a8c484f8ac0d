/*
 * Holds the program's output to exact text: the JSON of items, the rows and closing lines for a
 * terminal, the progress text and the usage page. Two sample items, one with a path and one with a
 * command, are the starting point of the item tests, which often change a few fields of a copy.
 * The streamed JSON is compared with a document that the JSON library builds from item_json, so
 * item_json is tested by itself first and then serves as the yardstick.
 */
#include "cli/output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "platform/text.h"

namespace vornacle::cli {
namespace {

using scanner::ClearAction;
using scanner::ItemKind;
using scanner::ScanItem;

// A path written with "/" as the output shows it: "/" separates on Windows too, where the output
// shows "\\" alone.
std::string shown(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

ScanItem path_item() {
  ScanItem item;
  item.idle_days = 42;
  item.path = "/home/me/code/app/node_modules";
  item.label = "node_modules";
  item.reason = "Project idle 42 days; regenerates on next build";
  item.ecosystem = "Node.js";
  // 1.2 * 1073741824, rounded up to a whole byte, which a text row shows as 1.20 GB.
  item.bytes = 1288490189;
  item.files = 5123;
  item.suggested = true;
  item.kind = ItemKind::Deps;
  return item;
}

// idle_days is left unset, which the JSON must show as null. The path is only a name; the command
// to run is in the action, with the program's full path.
ScanItem command_item() {
  ScanItem item;
  item.action.form = ClearAction::Command{{"/usr/local/bin/docker", "image", "prune", "-a", "-f"}};
  item.path = "docker://images";
  item.label = "Unused images";
  item.reason = "Images no container uses";
  item.ecosystem = "Docker";
  item.bytes = 512;
  item.review = true;
  item.kind = ItemKind::Docker;
  return item;
}

TEST(ItemJson, KeysInOrderWithTheirValues) {
  // The raw string is broken open for the path, since the backslashes that shown puts in on
  // Windows must be escaped in JSON; dump() adds the quotes and the escapes. The text ends in a
  // newline because pretty_json closes its document with one.
  const std::string expected = R"({
  "path": )" + nlohmann::json(shown("/home/me/code/app/node_modules")).dump() +
                               R"(,
  "label": "node_modules",
  "ecosystem": "Node.js",
  "kind": "deps",
  "risk": "safe",
  "bytes": 1288490189,
  "files": 5123,
  "idle_days": 42,
  "suggested": true,
  "uncommitted": false,
  "reason": "Project idle 42 days; regenerates on next build",
  "command": null
}
)";
  EXPECT_EQ(pretty_json(item_json(path_item())), expected);
}

TEST(ItemJson, CommandItemReviewAndMissingAge) {
  const auto object = item_json(command_item());
  EXPECT_EQ(object["kind"], "docker");
  EXPECT_EQ(object["risk"], "review");
  EXPECT_TRUE(object["idle_days"].is_null());
  // The program's stem, not its full path.
  EXPECT_EQ(object["command"], "docker image prune -a -f");
  // As many keys as a path item has: an unknown age is written as null, not left out.
  EXPECT_EQ(object.size(), 12u);
}

TEST(ItemJson, EveryKindHasItsLowerCaseName) {
  const std::vector<std::pair<ItemKind, const char*>> kinds = {
      {ItemKind::Deps, "deps"},         {ItemKind::Build, "build"},         {ItemKind::Cache, "cache"},
      {ItemKind::Global, "global"},     {ItemKind::Installer, "installer"}, {ItemKind::Docker, "docker"},
      {ItemKind::Emulator, "emulator"}, {ItemKind::Toolchain, "toolchain"}};
  for (const auto& [kind, name] : kinds) {
    ScanItem item = path_item();
    item.kind = kind;
    EXPECT_EQ(item_json(item)["kind"], name);
  }
}

TEST(PrettyJson, EmptyListAndUnusableBytes) {
  EXPECT_EQ(pretty_json(nlohmann::ordered_json::array()), "[]\n");
  // Text that is not UTF-8 is replaced rather than refused.
  ScanItem item = path_item();
  item.label = "bad\xff";
  const std::string text = pretty_json(item_json(item));
  // \xef\xbf\xbd is the replacement character U+FFFD in UTF-8. The library's dump throws on
  // invalid text unless it is given another error handler.
  EXPECT_NE(text.find("\"label\": \"bad\xef\xbf\xbd\""), std::string::npos);
}

// The document the library writes for the same items, the way the output wrote it before it was
// streamed: one array of item_json objects (with "cleared" and "error" after clearing).
std::string library_document(const std::vector<ScanItem>& items,
                             const std::vector<std::optional<std::string>>* outcomes) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < items.size(); ++i) {
    nlohmann::ordered_json object = item_json(items[i]);
    // Without outcomes this is a plain listing. Otherwise there must be one entry for each item,
    // where an empty entry means cleared and a text is the failure.
    if (outcomes) {
      // ordered_json keeps the order in which keys are added, so "cleared" has to be set before
      // "error".
      object["cleared"] = !(*outcomes)[i];
      if ((*outcomes)[i]) object["error"] = *(*outcomes)[i];
    }
    array.push_back(std::move(object));
  }
  return pretty_json(array);
}

TEST(ItemJsonStream, WritesTheLibrarysDocumentByteForByte) {
  // The broken sequences differ in kind: bytes that cannot start a character, and beginnings of
  // two-byte and three-byte characters that are cut short. How many replacement characters each
  // one yields must match the library as well.
  ScanItem not_utf8 = path_item();
  not_utf8.path = "/code/caf\xe9/\xff\xfe node_modules";  // a name in an old code page
  not_utf8.label = "bad\xc3";                             // cut inside a character
  not_utf8.reason = "tail \xe2\x82";
  ScanItem quoted = path_item();
  quoted.path = "/code/\"quoted\"/back\\slash/tab\there";
  quoted.label = "line\nfeed\r\x01\x1f\x7f\b\f";
  quoted.reason = "Caf\xc3\xa9 \xf0\x9f\x93\xa6 \"done\" \\ /";
  ScanItem no_age = path_item();
  no_age.idle_days.reset();
  no_age.bytes = 0;
  // The largest 64-bit value would lose digits on a way through a double and turn negative as a
  // signed number.
  no_age.files = 18446744073709551615ull;
  no_age.suggested = false;
  no_age.uncommitted = true;
  no_age.kind = ItemKind::Cache;
  ScanItem command = command_item();
  command.action.form = ClearAction::Command{{"/usr/bin/do\"cker", "rm", "a b", "\xff"}};
  // An age of 0 must be written as a number, distinct from the null of an unknown age.
  command.idle_days = 0;

  const struct {
    const char* what;
    std::vector<ScanItem> items;
  } cases[] = {
      {"empty list", {}},
      {"one item", {path_item()}},
      {"non-UTF-8 names", {not_utf8}},
      {"quotes, controls and characters", {quoted}},
      {"no idle days", {no_age}},
      {"commands", {command, command_item()}},
      {"all of them", {path_item(), not_utf8, quoted, no_age, command}},
  };
  for (const auto& c : cases) {
    ItemJsonStream listed;
    for (const auto& item : c.items) listed.add(item);
    // Needed for the empty list too, where no item has come before and the result must still be
    // "[]" and a newline.
    listed.finish();
    EXPECT_EQ(listed.text(), library_document(c.items, nullptr)) << c.what;

    // After clearing: every second item failed, with a failure text that needs escaping too.
    std::vector<std::optional<std::string>> outcomes;
    ItemJsonStream cleared;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      outcomes.push_back(i % 2 ? std::optional<std::string>("Access \"denied\"\n\xff") : std::nullopt);
      // The entry just pushed feeds the stream, and the same list later feeds the library's
      // document, so both see the same failures. Positions 1 and 3 fail, the others succeed.
      cleared.add_cleared(c.items[i], outcomes.back() ? platform::Status(platform::Failure{*outcomes.back()})
                                                      : platform::Status{});
    }
    cleared.finish();
    EXPECT_EQ(cleared.text(), library_document(c.items, &outcomes)) << c.what;
  }
}

TEST(ItemJsonStream, TheTextCanBeTakenBetweenItems) {
  const std::vector<ScanItem> items = {path_item(), command_item(), path_item()};
  ItemJsonStream stream;
  std::string written;
  for (const auto& item : items) {
    stream.add(item);
    written += stream.text();
    // Emptying the text must not make the stream forget that items came before, or the next one
    // would be joined on wrongly.
    stream.text().clear();
  }
  stream.finish();
  written += stream.text();
  EXPECT_EQ(written, library_document(items, nullptr));
}

TEST(TextRow, ColumnsForPathAndCommandItems) {
  // The size is right-aligned in 10 columns and the ecosystem padded to 16, with two spaces after
  // each.
  EXPECT_EQ(text_row(path_item()), "   1.20 GB  Node.js           " +
                                       shown("/home/me/code/app/node_modules") +
                                       "  "
                                       "[Project idle 42 days; regenerates on next build]\n");
  EXPECT_EQ(text_row(command_item()),
            "     512 B  Docker            docker image prune -a -f  [Images no container uses]\n");
}

TEST(TextRow, PaddingCountsCharactersAndNeverCuts) {
  EXPECT_EQ(pad_right("Nuxt/Nitro", 16), "Nuxt/Nitro      ");
  EXPECT_EQ(pad_right("a very long ecosystem name", 16), "a very long ecosystem name");
  // Counting bytes would add one space here instead of two and shift the columns that follow.
  EXPECT_EQ(pad_right("Caf\xc3\xa9", 6), "Caf\xc3\xa9  ");  // four characters, five bytes
  EXPECT_EQ(pad_left("1.00 KB", 10), "   1.00 KB");
  EXPECT_EQ(pad_left("12345678901", 10), "12345678901");
}

TEST(ClosingLines, SummariesAndClearReport) {
  // The flag picks between the wording of a scan and that of a clean that only reports. The noun
  // stays plural even for one item.
  EXPECT_EQ(summary_line(false, 1, 2048), "Found 1 items, 2.00 KB.\n");
  EXPECT_EQ(summary_line(true, 0, 0), "Would clear 0 items, 0 B.\n");
  EXPECT_EQ(cleared_line(0, 0, 0), "Cleared 0 items, 0 B. 0.0 MB freed with Vornacle so far.\n");
  // 5 << 30 is 5368709120, too large for 32 bits, hence the ull. The running total has one decimal
  // and starts at MB, while the sum of this clear has two.
  EXPECT_EQ(cleared_line(2, 3u << 20, 5ull << 30),
            "Cleared 2 items, 3.00 MB. 5.0 GB freed with Vornacle so far.\n");
  EXPECT_EQ(failed_line("/x/node_modules", "Permission denied"),
            "  failed: /x/node_modules: Permission denied\n");
}

// The limit counts characters of the raw text. In the last case 68 letters, the escape character
// and "[" make 70; written out, the escape takes four characters, so 73 are shown. Cutting after
// writing out would stop in the middle of \x1b.
TEST(ProgressText, CutsTheCurrentTextAtSeventyCharacters) {
  EXPECT_EQ(progress_text(512, "/code/app"), "Scanning\xe2\x80\xa6 512 folders  " + shown("/code/app"));
  EXPECT_EQ(progress_text(0, ""), "Scanning\xe2\x80\xa6 0 folders  ");
  // 69 letters and then "é" (two bytes) make exactly 70 characters; what follows is cut.
  const std::string seventy = std::string(69, 'a') + "\xc3\xa9";
  EXPECT_EQ(progress_text(256, seventy + "/rest"), "Scanning\xe2\x80\xa6 256 folders  " + seventy);
  // A folder name that would clear the terminal is cut first and then written out.
  EXPECT_EQ(progress_text(1, std::string(68, 'a') + "\x1b[2J\x1b[H"),
            "Scanning\xe2\x80\xa6 1 folders  " + std::string(68, 'a') + "\\x1b[");
}

TEST(TextRow, NamesWithControlCharactersCannotForgeARow) {
  ScanItem item = path_item();
  // Printed as it is, the newline would begin a line that looks like a 9.99 GB item, and \x1b[2J
  // would clear the screen.
  item.path = "/code/x\n   9.99 GB  Node.js           /fake/node_modules  [fake]\x1b[2J/node_modules";
  EXPECT_EQ(text_row(item), "   1.20 GB  Node.js           " +
                                shown("/code/x\\n   9.99 GB  Node.js           /fake/node_modules  "
                                      "[fake]\\x1b[2J/node_modules") +
                                "  [Project idle 42 days; regenerates on next build]\n");
  // Both the path and the failure text are written out; the sequence in the second would otherwise
  // set the terminal's title.
  EXPECT_EQ(failed_line("/x\ny", "first line\x1b]0;title\x07"),
            "  failed: /x\\ny: first line\\x1b]0;title\\x07\n");
}

TEST(ShownPath, OneSeparatorThroughout) {
  ScanItem item = path_item();
  item.path = platform::path_from_text("C:\\Users\\me/.cargo/registry");
#ifdef _WIN32
  const std::string expected = "C:\\Users\\me\\.cargo\\registry";
#else
  // "\" is a letter of a name on POSIX, so only Windows has anything to change.
  const std::string expected = "C:\\Users\\me/.cargo/registry";
#endif
  EXPECT_EQ(shown_path(item), expected);
  // The JSON must show the path in the same form as shown_path does.
  EXPECT_EQ(item_json(item)["path"], expected);
  // A command item's path is a name, not a place.
  EXPECT_EQ(shown_path(command_item()), "docker://images");
}

TEST(UsageText, ThirtyOneLinesInTheirColumns) {
  const std::string text(usage_text());
  // back() needs at least one character, so an empty text ends the test here.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::vector<std::string> lines;
  // Counts on the closing newline checked above: after the last line, at equals text.size() and
  // the loop ends, whereas npos + 1 would wrap to 0.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // The checks below use fixed positions up to 30, so a wrong count must stop the test first.
  ASSERT_EQ(lines.size(), 31u);
  // Descriptions start in column 24 in OPTIONS, 33 for the two window lines, 51 for the comments.
  for (std::size_t i = 12; i <= 22; ++i) {
    // Positions count from 0, so column 24 is 23. The search for two spaces starts behind the
    // indent and finds the gap after the option; the first character past that gap begins the
    // description.
    EXPECT_EQ(lines[i].find_first_not_of(' ', lines[i].find("  ", 2)), 23u) << lines[i];
  }
  EXPECT_EQ(lines[3].find("Open"), 32u);
  EXPECT_EQ(lines[4].find("Open"), 32u);
  for (std::size_t i = 25; i <= 27; ++i) EXPECT_EQ(lines[i].find('#'), 50u) << lines[i];
  EXPECT_EQ(lines[30], "  0 ok \xc2\xb7 1 some items failed \xc2\xb7 2 bad usage");
  EXPECT_EQ(version_text(), "vornacle 0.2.0\n");
}

}  // namespace
}  // namespace vornacle::cli
