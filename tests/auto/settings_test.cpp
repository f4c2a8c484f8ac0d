/*
 * Pins down how the auto-clean settings turn into JSON text and back, first on plain strings and
 * then through auto.json in a data folder. The parser tests fix the split between text that is
 * refused as a whole, giving a default record, and a single bad value, which costs only its own
 * key. The serializer tests fix the exact bytes, which the disk tests compare with the stored
 * file. The change tests cover the cycle of read, edit and write, where an unreadable file must
 * survive as a copy before it is overwritten.
 */
#include "auto/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/data_home.h"

namespace vornacle::autoclean {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string DEFAULT_TEXT =
    "{\n"
    "  \"enabled\": false,\n"
    "  \"days\": 30,\n"
    "  \"deps\": true,\n"
    "  \"builds\": true,\n"
    "  \"caches\": true,\n"
    "  \"installers\": false,\n"
    "  \"permanent\": false,\n"
    "  \"folders\": [],\n"
    "  \"keep\": [],\n"
    "  \"mode\": \"system\",\n"
    "  \"check_updates\": true,\n"
    "  \"tray\": true,\n"
    "  \"disk_alerts\": true\n"
    "}";

// Differs from the defaults in each field except builds, so losing one of those values on the way
// through text or disk gives an unequal record. The backslashes and quotes in the paths exercise
// the escaping. It must stay in step with FILLED_TEXT, its serialized form.
Settings filled_settings() {
  Settings settings;
  settings.enabled = true;
  settings.days = 7;
  settings.deps = false;
  settings.caches = false;
  settings.installers = true;
  settings.permanent = true;
  settings.folders = {"C:\\src\\app", "/home/u/proj \"x\""};
  settings.keep = {"D:\\keep"};
  settings.mode = "dark";
  settings.check_updates = false;
  settings.tray = false;
  settings.disk_alerts = false;
  return settings;
}

const std::string FILLED_TEXT =
    "{\n"
    "  \"enabled\": true,\n"
    "  \"days\": 7,\n"
    "  \"deps\": false,\n"
    "  \"builds\": true,\n"
    "  \"caches\": false,\n"
    "  \"installers\": true,\n"
    "  \"permanent\": true,\n"
    "  \"folders\": [\n"
    "    \"C:\\\\src\\\\app\",\n"
    "    \"/home/u/proj \\\"x\\\"\"\n"
    "  ],\n"
    "  \"keep\": [\n"
    "    \"D:\\\\keep\"\n"
    "  ],\n"
    "  \"mode\": \"dark\",\n"
    "  \"check_updates\": false,\n"
    "  \"tray\": false,\n"
    "  \"disk_alerts\": false\n"
    "}";

// A path that cannot be written as JSON text without changing it.
fs::path path_not_valid_unicode() {
#ifdef _WIN32
  return fs::path(std::wstring(L"C:\\kept\xD800"));
#else
  // The byte FF occurs nowhere in valid UTF-8, yet a POSIX file name may hold it, so such a path
  // can really come up.
  return fs::path("/home/u/kept-\xff"s);
#endif
}

TEST(ParseSettings, FallsBackToAllDefaultsForAnyBadText) {
  // Every row but the empty ones also holds a valid non-default value, so a reader that took part of
  // the file would show it.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"empty", ""},
      {"white space only", " \n\t "},
      {"truncated", R"({"enabled": true, "days": 7)"},
      {"truncated inside a text", R"({"enabled": true, "mode": "da)"},
      {"binary", "\x00\x01\x02\xff\xfe"s},
      {"another encoding (UTF-16)", "\xff\xfe{\x00}\x00"s},
      {"invalid UTF-8 in a text", "{\"enabled\": true, \"mode\": \"dark\xff\"}"},
      {"overlong UTF-8", "{\"enabled\": true, \"mode\": \"\xc0\xaf\"}"},
      {"UTF-8 of a surrogate", "{\"enabled\": true, \"mode\": \"\xed\xa0\x80\"}"},
      {"escaped lone surrogate", R"({"enabled": true, "mode": "\ud800"})"},
      {"byte-order mark", "\xEF\xBB\xBF{\"enabled\": true}"},
      {"trailing text", R"({"enabled": true} x)"},
      {"a second object", R"({"enabled": true}{})"},
      {"a trailing comma", R"({"enabled": true,})"},
      {"a comment", "// mine\n{\"enabled\": true}"},
      {"the same key twice", R"({"enabled": true, "days": 7, "days": 7})"},
      {"the same key twice, once escaped", R"({"enabled": true, "days": 7, "d\u0061ys": 7})"},
      {"an unknown key twice", R"({"enabled": true, "x": 1, "x": 2})"},
      {"a key twice inside an unknown value", R"({"enabled": true, "x": {"a": 1, "a": 1}})"},
      {"days NaN", R"({"enabled": true, "days": NaN})"},
      {"a top-level text", R"("enabled")"},
      {"a top-level number", "7"},
      {"a top-level boolean", "true"},
      {"a top-level null", "null"},
      {"a list of fourteen values",
       R"([true, 7, true, true, true, false, false, [], [], "system", true, true, true, true])"},
      {"an unclosed deep nesting", std::string(1'000'000, '[')},
  };
  for (const auto& [what, text] : bad) {
    EXPECT_EQ(parse_settings(text), Settings{}) << what;
  }
}

TEST(ParseSettings, AValueOfTheWrongTypeTakesItsDefaultAlone) {
  // Every row holds a kept path and a changed switch beside the bad value: a hand-edited mistake in
  // one key must not read as "no kept paths".
  const auto with = [](void (*bad_default)(Settings&)) {
    // The base record is what a row's text would give with no bad value in it; bad_default runs
    // last, so it can put one field back to its default.
    Settings settings;
    settings.enabled = true;
    settings.keep = {"K"};
    settings.days = 7;
    bad_default(settings);
    return settings;
  };
  const auto days_default = [](Settings& s) { s.days = 30; };
  // For bad values in tray, folders or mode, which the base record already leaves at their
  // defaults.
  const auto nothing = [](Settings&) {};
  const auto enabled_default = [](Settings& s) { s.enabled = false; };
  const auto keep_default = [](Settings& s) { s.keep.clear(); };
  const std::string around = R"("enabled": true, "keep": ["K"])";
  // A number counts for days only if written as plain digits: 7.0, 1e3 and -0 fall back to 30
  // although their values are whole, and 18446744073709551616 is one more than 64 bits hold. A
  // list is taken or dropped as a unit, so ["C:\\a", 1] gives no folders rather than one. In the
  // list form a bad value costs only its position: with "7" in second place days becomes 30, while
  // "K" in ninth place is still kept.
  const std::vector<std::tuple<const char*, std::string, Settings>> cases = {
      {"days as a text", "{" + around + R"(, "days": "7"})", with(days_default)},
      {"days negative", "{" + around + R"(, "days": -1})", with(days_default)},
      {"days minus zero", "{" + around + R"(, "days": -0})", with(days_default)},
      {"days fractional", "{" + around + R"(, "days": 7.5})", with(days_default)},
      {"days with a decimal point", "{" + around + R"(, "days": 7.0})", with(days_default)},
      {"days with an exponent", "{" + around + R"(, "days": 1e3})", with(days_default)},
      {"days beyond 64 bits", "{" + around + R"(, "days": 18446744073709551616})", with(days_default)},
      {"days null", "{" + around + R"(, "days": null})", with(days_default)},
      {"a switch null", "{" + around + R"(, "days": 7, "tray": null})", with(nothing)},
      {"a switch as a number", R"({"keep": ["K"], "days": 7, "enabled": 1})", with(enabled_default)},
      {"a switch as a text", R"({"keep": ["K"], "days": 7, "enabled": "true"})", with(enabled_default)},
      {"a number in folders", "{" + around + R"(, "days": 7, "folders": ["C:\\a", 1]})", with(nothing)},
      {"folders as a text", "{" + around + R"(, "days": 7, "folders": "C:\\a"})", with(nothing)},
      {"mode as a number", "{" + around + R"(, "days": 7, "mode": 1})", with(nothing)},
      {"null in keep", R"({"enabled": true, "days": 7, "keep": [null]})", with(keep_default)},
      {"the list form with a wrong type", R"([true, "7", true, true, true, false, false, [], ["K"]])",
       with(days_default)},
  };
  for (const auto& [what, text, expected] : cases) {
    EXPECT_EQ(parse_settings(text), expected) << what;
  }
}

TEST(ParseSettings, TakesKnownKeysByNameAndSkipsTheOthers) {
  Settings days_only;
  days_only.days = 7;
  Settings enabled_deep;
  enabled_deep.enabled = true;
  Settings list_two;
  list_two.enabled = true;
  list_two.days = 7;
  Settings unicode;
  unicode.mode = "th\u00e9me";
  unicode.folders = {fs::path(u8"C:\\Users\\Zo\u00eb\\\u9879\u76ee")};
  Settings edges;
  // 2^64 - 1, the largest number days takes; one more falls back to the default.
  edges.days = 18446744073709551615u;
  edges.keep = {"", "a"};
  Settings zero;
  zero.days = 0;

  // The list form assigns values by position, in the order the serializer writes its keys, so
  // [true, 7] sets enabled and days and leaves the other eleven at their defaults. The row with
  // 100,000 nested lists is valid JSON and must be accepted with enabled still read, so a low
  // nesting limit is no way to handle the million brackets refused above.
  const std::vector<std::tuple<const char*, std::string, Settings>> good = {
      {"an empty object", "{}", Settings{}},
      {"an empty list", "[]", Settings{}},
      {"one key and an unknown one", " \r\n\t{\"days\": 7, \"color\": {\"deep\": [1, null, \"x\"]}}\n \n",
       days_only},
      {"a deep unknown value",
       R"({"enabled": true, "x": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
       enabled_deep},
      {"the list form, trailing values left out", "[true, 7]", list_two},
      {"the list form, all thirteen",
       R"([true, 7, false, true, false, true, true, ["C:\\src\\app", "/home/u/proj \"x\""], ["D:\\keep"],
           "dark", false, false, false])",
       filled_settings()},
      {"every key in another order",
       R"({"disk_alerts": false, "tray": false, "check_updates": false, "mode": "dark", "keep": ["D:\\keep"],
           "folders": ["C:\\src\\app", "/home/u/proj \"x\""], "permanent": true, "installers": true,
           "caches": false, "builds": true, "deps": false, "days": 7, "enabled": true})",
       filled_settings()},
      {"escapes and UTF-8 texts",
       "{\"mode\": \"th\\u00e9me\", \"folders\": "
       "[\"C:\\\\Users\\\\Zo\xc3\xab\\\\\xe9\xa1\xb9\xe7\x9b\xae\"]}",
       unicode},
      {"the largest days, an empty path", R"({"days": 18446744073709551615, "keep": ["", "a"]})", edges},
      {"days zero", R"({"days": 0})", zero},
  };
  for (const auto& [what, text, expected] : good) {
    EXPECT_EQ(parse_settings(text), expected) << what;
  }
}

TEST(SerializeSettings, WritesTheDefaultsInFifteenLinesWithoutFinalLineBreak) {
  const std::optional<std::string> text = serialize_settings(Settings{});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, DEFAULT_TEXT);
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 14);
}

TEST(SerializeSettings, WritesAFilledRecordWithListsOneElementPerLine) {
  const std::optional<std::string> text = serialize_settings(filled_settings());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, FILLED_TEXT);
  EXPECT_EQ(serialize_mode_field("dark"), R"("mode": "dark")");
  EXPECT_EQ(serialize_mode_field("a\"b\\c\n"), R"("mode": "a\"b\\c\n")");
  // The mode is only a theme word: bytes that are not UTF-8 are replaced rather than refusing the save.
  EXPECT_EQ(serialize_mode_field("dark\xff"), "\"mode\": \"dark\xEF\xBF\xBD\"");
}

TEST(SerializeSettings, MatchesTheStandardPrettyLayout) {
  for (const Settings& settings : {Settings{}, filled_settings()}) {
    const std::string text = serialize_settings(settings).value();
    // ordered_json keeps the keys in the order they were read; the plain json type would sort
    // them, and the texts would differ.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2), text);
  }
}

TEST(SerializeSettings, RoundTripsEveryField) {
  for (const Settings& settings : {Settings{}, filled_settings()}) {
    EXPECT_EQ(parse_settings(serialize_settings(settings).value()), settings);
  }
  Settings odd;
  // Picks characters that are easily lost: a tab and a control character, which JSON allows only
  // in escaped form, and below a path ending in a backslash, which must not end up escaping the
  // closing quote.
  odd.mode = "tab\tand \u00e9 and \x01";
  odd.folders = {"C:\\", "\\\\server\\share\\dir", "relative/dir"};
  EXPECT_EQ(parse_settings(serialize_settings(odd).value()), odd);
}

TEST(SerializeSettings, RefusesAPathThatIsNotValidUnicode) {
  Settings keeping;
  // A valid path beside the bad one does not help: the result is no text at all, not a text with
  // that entry left out.
  keeping.keep = {"C:\\fine", path_not_valid_unicode()};
  EXPECT_EQ(serialize_settings(keeping), std::nullopt);
  Settings looking;
  looking.folders = {path_not_valid_unicode()};
  EXPECT_EQ(serialize_settings(looking), std::nullopt);
}

class LoadSettings : public test::DataHomeTest {};
class SaveSettings : public test::DataHomeTest {};

TEST_F(LoadSettings, GivesDefaultsWithoutAFileAndCreatesNothing) {
  EXPECT_EQ(load_settings(), Settings{});
  EXPECT_FALSE(fs::exists(home().folder()));
#ifndef _WIN32
  // Windows accounts always have their roaming folder; here not even that is made.
  EXPECT_FALSE(fs::exists(home().tree.path("config")));
#endif
}

TEST_F(LoadSettings, GivesDefaultsWithoutARoamingFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows account always has a roaming folder, whatever the environment holds";
#endif
  // Both variables have to go, because by the XDG convention a missing XDG_CONFIG_HOME falls back
  // to a folder under HOME. The objects are named so that they last to the end of the test.
  test::ScopedEnv no_home("HOME");
  test::ScopedEnv no_config("XDG_CONFIG_HOME");
  EXPECT_EQ(load_settings(), Settings{});
  save_settings(filled_settings());  // nowhere to write; must simply do nothing
}

TEST_F(LoadSettings, GivesDefaultsForAHugeFile) {
  // Well-formed JSON with enabled set to true, so the defaults can only come from the size of the
  // file.
  home().put("auto.json", R"({"enabled": true, "x": ")" + std::string(5 * 1024 * 1024, 'a') + "\"}");
  EXPECT_EQ(load_settings(), Settings{});
}

TEST_F(LoadSettings, GivesDefaultsForAFolderInPlaceOfTheFile) {
  home().tree.folder("config/Vornacle/auto.json");
  EXPECT_EQ(load_settings(), Settings{});
}

TEST_F(SaveSettings, CreatesTheFolderAndReadsBack) {
  save_settings(filled_settings());
  EXPECT_EQ(home().contents("auto.json"), FILLED_TEXT);
  EXPECT_EQ(load_settings(), filled_settings());
}

TEST_F(SaveSettings, ReplacesABadFileAndDropsUnknownKeys) {
  home().put("auto.json", R"({"days": 7, "days": 8, "color": "red"})");
  EXPECT_EQ(load_settings(), Settings{});
  EXPECT_EQ(home().contents("auto.json"), R"({"days": 7, "days": 8, "color": "red"})");  // never repaired

  home().put("auto.json", R"({"days": 7, "color": "red"})");
  Settings settings = load_settings();
  EXPECT_EQ(settings.days, 7u);
  settings.tray = false;
  // The save writes the record, not an edited copy of the old text, and the record has no place
  // for color.
  save_settings(settings);
  const std::string text = home().contents("auto.json").value();
  EXPECT_EQ(text.find("color"), std::string::npos);
  EXPECT_EQ(load_settings(), settings);
}

TEST_F(SaveSettings, KeepsTheStoredFileWhenAPathCannotBeWritten) {
  save_settings(filled_settings());
  Settings changed = filled_settings();
  changed.keep.push_back(path_not_valid_unicode());
  save_settings(changed);
  EXPECT_EQ(home().contents("auto.json"), FILLED_TEXT);
  // The settings file and the writers' lock file; no temporary file is left.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(home().folder()))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted; ".lock" comes first because '.' sorts
  // before 'a'.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".lock", "auto.json"}));

  test::DataHome empty_home;
  save_settings(changed);
  EXPECT_EQ(empty_home.contents("auto.json"), std::nullopt);
}

class ChangeSettings : public test::DataHomeTest {};

TEST_F(ChangeSettings, ChangesOnlyWhatItSetsOfTheStoredRecord) {
  // Another writer kept a second path; a change of the mode keeps it.
  Settings elsewhere = filled_settings();
  elsewhere.keep.push_back("E:\\also");
  save_settings(elsewhere);

  // The callback gets the record as it is stored, so a caller with an older copy can't undo
  // another writer's change. Here only mode is set, and both kept paths, D:\keep and E:\also,
  // stay. The result is saved and also returned.
  const Settings now = change_settings([](Settings& stored) { stored.mode = "light"; });
  Settings expected = elsewhere;
  expected.mode = "light";
  EXPECT_EQ(now, expected);
  EXPECT_EQ(load_settings(), expected);
}

TEST_F(ChangeSettings, KeepsAnUnreadableFileBesideBeforeWritingOverIt) {
  const std::string hand_written = "{\"keep\": [\"D:\\\\keep\"],}";  // a trailing comma
  home().put("auto.json", hand_written);
  // The trailing comma spoils the whole text, so the callback starts from defaults and the saved
  // record has an empty keep list. The hand-written path lives on only in the copy, which is why
  // the copy has to come first.
  const Settings now = change_settings([](Settings& stored) { stored.tray = false; });
  EXPECT_FALSE(now.tray);
  EXPECT_EQ(load_settings(), now);
  EXPECT_EQ(home().contents("auto.json.unreadable"), hand_written);

  // A readable file with one bad value is mended in place and needs no copy.
  fs::remove(home().file("auto.json.unreadable"));
  home().put("auto.json", R"({"keep": ["D:\\keep"], "days": "7"})");
  const Settings mended = change_settings([](Settings& stored) { stored.mode = "dark"; });
  EXPECT_EQ(mended.keep, std::vector<fs::path>{"D:\\keep"});
  EXPECT_EQ(mended.days, 30u);
  EXPECT_EQ(load_settings(), mended);
  EXPECT_EQ(home().contents("auto.json.unreadable"), std::nullopt);
}

TEST_F(ChangeSettings, LeavesAnUnreadableFileAloneWhenItCannotBeKeptBeside) {
  home().put("auto.json", "not settings");
  home().tree.file("config/Vornacle/auto.json.unreadable/blocked", "");  // a folder where the copy goes
  const Settings now = change_settings([](Settings& stored) { stored.tray = false; });
  // The returned record has tray at its default true even though the callback cleared it: a change
  // that was not saved is not reported as made.
  EXPECT_EQ(now, Settings{});
  EXPECT_EQ(home().contents("auto.json"), "not settings");
}

}  // namespace
}  // namespace vornacle::autoclean
