#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle::platform {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, ValidAndInvalidSequences) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {""sv, true},
      {"plain ascii"sv, true},
      {"caf\xC3\xA9"sv, true},        // é
      {"\xE2\x82\xAC"sv, true},       // €
      {"\xF0\x9F\x98\x80"sv, true},   // an emoji, four bytes
      {"\xF4\x8F\xBF\xBF"sv, true},   // U+10FFFF, the last code point
      {"\xFF"sv, false},              // never a UTF-8 byte
      {"\xC0\xAF"sv, false},          // overlong "/"
      {"\xE0\x80\xAF"sv, false},      // overlong, three bytes
      {"\xED\xA0\x80"sv, false},      // a surrogate
      {"\xF4\x90\x80\x80"sv, false},  // above U+10FFFF
      {"\xC3"sv, false},              // cut short
      {"ok\x80"sv, false},            // a lone continuation byte
      {"a\0b"sv, true},               // a NUL is valid UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
  }
}

#ifdef _WIN32
TEST(Utf8, LossyConversionOfWideNames) {
  EXPECT_EQ(to_text(NativeView(L"caf\u00E9")), "caf\xC3\xA9");
  EXPECT_EQ(to_text(NativeView(L"\U0001F600")), "\xF0\x9F\x98\x80");
  const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  EXPECT_EQ(to_text(NativeView(lone)),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(path_from_text("caf\xC3\xA9").native(), L"caf\u00E9");
  EXPECT_EQ(path_from_text("bad\xFF").native(), L"bad\uFFFD");
}
#else
TEST(Utf8, LossyConversionReplacesEachBadSequence) {
  EXPECT_EQ(to_text(NativeView("caf\xC3\xA9")), "caf\xC3\xA9");
  EXPECT_EQ(to_text(NativeView("bad\xFFname")), "bad\xEF\xBF\xBDname");
  // A cut-short sequence is one replacement, the byte after it stays.
  EXPECT_EQ(to_text(NativeView("\xE2\x82x")), "\xEF\xBF\xBDx");
  EXPECT_EQ(to_text(NativeView("\xFF\xFE")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(path_text(std::filesystem::path("/a/\xC3")), "/a/\xEF\xBF\xBD");
}

TEST(Utf8, PathFromTextKeepsTheBytes) {
  EXPECT_EQ(path_from_text("/home/\xC3\xA9t\xC3\xA9").native(), "/home/\xC3\xA9t\xC3\xA9");
}
#endif

TEST(PathComparison, SamePathAndKeptPathTable) {
  struct Case {
    const char* path;
    const char* kept;
    bool same;
    bool under;
  };
  const Case cases[] = {
      {"/a/b", "/a/b", true, true},
      {"/a/b/", "/a/b", true, true},  // a trailing separator changes nothing
      {"/a//b", "/a/b", true, true},  // runs of separators count as one
      {"/a/b/c", "/a/b", false, true},
      {"/a/bc", "/a/b", false, false},    // a sibling whose name begins the same
      {"/a", "/a/b", false, false},       // the kept path is longer
      {"C:\\a\\b", "c:/a", false, true},  // both separators, drive letter in either case
      {"C:\\a", "C:\\a\\", true, true},
      {"D:\\a", "C:\\a", false, false},
      {"C:a", "C:\\a", false, false},  // relative to the drive's folder is another path
      {"a/b", "/a/b", false, false},   // relative against absolute
      {"/a/./b", "/a/b", true, true},  // "." names the same folder
      {"\\\\server\\share\\x", "//server/share", false, true},
      {"/", "/", true, true},
      {"/a", "/", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " against " + c.kept);
    EXPECT_EQ(same_path(c.path, c.kept), c.same);
    EXPECT_EQ(same_path(c.kept, c.path), c.same);
    EXPECT_EQ(is_under(c.path, c.kept), c.under);
  }
}

TEST(Utf8, TrimWhiteSpaceInTheUnicodeSense) {
  const struct {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  ab c  ", "ab c"},
      {"\xc2\xa0x\xe3\x80\x80", "x"},  // no-break space, ideographic space
      {"\xe2\x80\xa8x\xc2\x85", "x"},  // line separator, next line
      {"\xff x \xff", "\xff x \xff"},  // invalid bytes are not white space
      {"x\xe2\x80", "x\xe2\x80"},      // a cut-off sequence stays
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(Utf8, TrimAsciiWhiteSpaceOnly) {
  const struct {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\r\n  ab c \t\n", "ab c"},
      {"x", "x"},
      {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},  // a no-break space is not ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(trim_ascii_white_space(c.text), c.trimmed) << c.text;
}

TEST(Utf8, LowerAsciiAndUtf16) {
  EXPECT_EQ(lower_ascii("AbC-\xc3\x84"), "abc-\xc3\x84");
  EXPECT_EQ(utf16_from_utf8("a\xc3\xa9\xf0\x9f\x98\x80"), (std::u16string{u'a', 0x00E9, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf16_from_utf8("a\xff"
                            "b"),
            (std::u16string{u'a', 0xFFFD, u'b'}));
}

TEST(PathComparison, HowEachSystemSpellsOnePath) {
  struct Case {
    const wchar_t* what;
    std::filesystem::path path;
    std::filesystem::path kept;
    bool same_on_windows;
    bool under_on_windows;
  };
  // On Windows, names that differ only by letter case are the same, the extended-length prefix names
  // the same file and ".." is resolved by the text, as the system itself does; elsewhere names other
  // than drive letters are exact and none of that holds.
  const Case cases[] = {
      {L"letter case of a name", u8"/A/b", u8"/a/b", true, true},
      {L"letter case after the drive", u8"c:\\A", u8"C:\\a", true, true},
      {L"letter case", u8"C:\\code\\CaseProj\\node_modules", u8"c:\\CODE\\caseproj", false, true},
      {L"letter case outside ASCII", u8"C:\\\u00C4rger", u8"C:\\\u00E4RGER", true, true},
      {L"extended prefix", u8"\\\\?\\C:\\code\\a", u8"C:\\code\\a", true, true},
      {L"extended share", u8"\\\\?\\UNC\\server\\share\\x", u8"\\\\server\\share", false, true},
      {L"a .. component", u8"C:\\code\\b\\..\\a\\x", u8"C:\\code\\a", false, true},
      {L"a .. above the root", u8"C:\\..\\code", u8"C:\\code", true, true},
      {L"a sibling stays a sibling", u8"C:\\code\\ab", u8"c:\\CODE\\a", false, false},
  };
  constexpr bool windows = std::filesystem::path::preferred_separator == L'\\';
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)));
    EXPECT_EQ(same_path(c.path, c.kept), windows && c.same_on_windows);
    EXPECT_EQ(is_under(c.path, c.kept), windows && c.under_on_windows);
  }
  // On POSIX ".." after a link is not the folder before it, so the text alone never resolves it.
  EXPECT_EQ(same_path("/a/b/../c", "/a/c"), windows);
}

TEST(PathComparison, APathSortsRightBeforeWhatLiesInsideIt) {
  std::vector<std::filesystem::path> paths = {"/a-x", "/b", "/a/b/c", "/", "/a", "/ab", "/a/b"};
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return compare_paths(a, b) < 0; });
  EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/", "/a", "/a/b", "/a/b/c", "/a-x", "/ab", "/b"}));
  EXPECT_EQ(compare_paths("/a/", "/a//"), 0);
  EXPECT_EQ(compare_paths("C:\\a", "c:/a"), 0);
  EXPECT_LT(compare_paths("/a", "a"), 0);  // the root sorts before every name
}

TEST(PathComparison, AnEmptyKeptPathKeepsNothing) {
  EXPECT_FALSE(is_under("/a/b", ""));
  EXPECT_TRUE(same_path("", ""));
}

TEST(Ticks, NowIsAfterTheEpochInHundredNanoseconds) {
  const FileTime now = now_ticks();
  // 2020-01-01 is 1,577,836,800 s after the epoch.
  EXPECT_GT(now, FileTime{1'577'836'800} * TICKS_PER_SECOND);
  EXPECT_LT(now, FileTime{4'102'444'800} * TICKS_PER_SECOND);  // before 2100
  EXPECT_EQ(TICKS_PER_DAY, 86'400 * TICKS_PER_SECOND);
}

TEST(VisibleText, WritesOutWhatATerminalWouldActOn) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain caf\xc3\xa9 \xe2\x80\xa6", "plain caf\xc3\xa9 \xe2\x80\xa6"},  // printable text as it is
      {"C:\\Users\\me\\a\\n", "C:\\Users\\me\\a\\n"},  // backslashes stay: Windows paths
      {"row\n   1.00 GB  Fake", "row\\n   1.00 GB  Fake"},
      {"a\tb\rc", "a\\tb\\rc"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"\x07\x08\x1f\x7f", "\\x07\\x08\\x1f\\x7f"},
      {"\xc2\x80\xc2\x9b\xc2\x9f", "\\u0080\\u009b\\u009f"},  // C1 controls, CSI among them
      {"\xc2\xa0", "\xc2\xa0"},                               // U+00A0 is printable
      {"abc\xe2\x80\xaetxt.exe", "abc\\u202etxt.exe"},        // right-to-left override
      {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", "\\u202a\\u2066\\u2069"},
      {"line\xe2\x80\xa8sep", "line\\u2028sep"},
      {"bad\xff\xc3", "bad\\xff\\xc3"},  // bytes of no valid sequence
  };
  for (const auto& c : cases) EXPECT_EQ(visible_text(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace vornacle::platform
