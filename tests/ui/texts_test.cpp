// The window's small texts and its theme choice.
#include "ui/window/texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "gui/style.h"
#include "ui/window/palette.h"

namespace vornacle::ui {
namespace {

// Checks the pure functions that turn values into what the window shows: idle ages, grouped
// counts, percent-encoded text, names with control characters written out, and the choice and
// colours of the theme. The tests need no window; they call each function with values at the edges
// of its rules and compare the result exactly.
TEST(IdleText, NamesTheAgeInDaysMonthsOrYears) {
  struct Case {
    std::optional<std::uint64_t> days;
    const char* text;
  };
  // Ages round down, with 30-day months and 365-day years. Days run to 59; 89 / 30 gives 2 months
  // and 729 / 30 gives 24; 1094 / 365 is still 2 years and 1095 is 3.
  const Case cases[] = {
      {std::nullopt, ""},      {0, "used today"},     {1, "used yesterday"},  {2, "idle 2 days"},
      {59, "idle 59 days"},    {60, "idle 2 months"}, {89, "idle 2 months"},  {90, "idle 3 months"},
      {729, "idle 24 months"}, {730, "idle 2 years"}, {1094, "idle 2 years"}, {1095, "idle 3 years"},
  };
  for (const Case& c : cases) EXPECT_EQ(idle_text(c.days), c.text) << c.days.value_or(999999);
}

TEST(FormatCount, GroupsDigitsInThrees) {
  EXPECT_EQ(format_count(0), "0");
  EXPECT_EQ(format_count(999), "999");
  EXPECT_EQ(format_count(1000), "1,000");
  EXPECT_EQ(format_count(12345), "12,345");
  EXPECT_EQ(format_count(1234567), "1,234,567");
  // Twenty digits leave a first group of two, so no comma may lead the text.
  EXPECT_EQ(format_count(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
}

TEST(PercentEncode, KeepsOnlyTheUnreservedCharacters) {
  EXPECT_EQ(percent_encode(""), "");
  EXPECT_EQ(percent_encode("a b"), "a%20b");
  EXPECT_EQ(percent_encode("/"), "%2F");
  EXPECT_EQ(percent_encode("&"), "%26");
  // Encoding works on UTF-8 bytes, so one accented letter becomes two escapes.
  EXPECT_EQ(percent_encode("\u00e9"), "%C3%A9");
  EXPECT_EQ(percent_encode("-._~AZaz09"), "-._~AZaz09");
}

TEST(DisplayText, WritesOutWhatTheCommandLineWritesOutAndKeepsToTheBundledFonts) {
  EXPECT_EQ(display_text("node_modules"), "node_modules");
  EXPECT_EQ(display_text("two\nlines\r"), "two\\nlines\\r");
  EXPECT_EQ(display_text("tab\there\x7f\x1b[2J"), "tab\\there\\x7f\\x1b[2J");
  // A right-to-left override would draw "bidi\u202Egnp.exe" as "bidiexe.png".
  EXPECT_EQ(display_text("bidi\u202Egnp.exe"), "bidi\\u202egnp.exe");
  EXPECT_EQ(display_text("C:\\Users\\me\u2066x\u2069"), "C:\\Users\\me\\u2066x\\u2069");
  // The literal is split because a hex escape takes every hex digit that follows, and the "b" of
  // "byte" is one. The replacement character becomes "?", while the accented letter stays.
  EXPECT_EQ(display_text("bad\xef\xbf\xbd"
                         "byte \u00e9\xef\xbf\xbd"),
            "bad?byte \u00e9?");
}

TEST(Theme, TheSettingWinsOnlyWhenItIsExactlyLightOrDark) {
  using gui::Appearance;
  EXPECT_TRUE(theme_is_dark("dark", Appearance::Light));
  EXPECT_FALSE(theme_is_dark("light", Appearance::Dark));
  // "Dark" with a capital is not the setting "dark", so it follows the system like an empty mode
  // does.
  for (const char* mode : {"system", "", "Dark"}) {
    EXPECT_TRUE(theme_is_dark(mode, Appearance::Dark)) << mode;
    EXPECT_FALSE(theme_is_dark(mode, Appearance::Light)) << mode;
  }
}

TEST(Theme, PalettesHoldTheirSrgbColours) {
  const auto hex = [](gui::Hsla c) {
    const gui::Rgba8 v = gui::to_rgba8(c);
    // Each channel is widened before its shift, so the packed value reads as 0xRRGGBB in the
    // expectations below.
    return (std::uint32_t{v.r} << 16) | (std::uint32_t{v.g} << 8) | v.b;
  };
  const Palette dark = dark_palette();
  const Palette light = light_palette();
  EXPECT_EQ(hex(dark.bg), 0x1e1e2eu);
  EXPECT_EQ(hex(dark.hover), 0x262637u);
  EXPECT_EQ(hex(dark.red), 0xf38ba8u);
  EXPECT_EQ(hex(light.bg), 0xeff1f5u);
  EXPECT_EQ(hex(light.highlight), 0xdce3f5u);
  EXPECT_EQ(light.hover, light.panel);
  EXPECT_NE(dark.hover, dark.panel);
  EXPECT_TRUE(dark.dark());
  EXPECT_FALSE(light.dark());
}

}  // namespace
}  // namespace vornacle::ui
