// The filters as a user drives them in the real main window: keys sent to the window (typing, the
// arrows, Enter with and without Ctrl, Backspace, Escape, Left and Right over the chips, control
// characters), the palette's buttons, its backdrop and its panel, and the view after each step.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "scanner/scan.h"
#include "support/draw_support.h"
#include "support/main_view.h"
#include "support/sizes.h"
#include "ui/core/model/chip.h"

namespace vornacle::ui::test {
namespace {

using scanner::ItemKind;

using vornacle::test::GB;
using vornacle::test::MB;

// Sends keys and mouse presses to a real window and checks the palette, the chips, the listed
// groups and the drawn text after them. The fixture puts its own scan handle into the view, so a
// test pushes items into the shared state and a tick brings them into the list. Helpers turn
// names, text and points into window events and mostly draw a frame afterwards; a few leave the
// frame out to look at the state in between. Escape, Backspace and Enter act differently with the
// palette open and closed, so the order of keys within a test matters.
scanner::ScanItem found(std::string_view project, std::string_view label, std::uint64_t bytes, ItemKind kind,
                        std::string_view ecosystem, bool suggested) {
  scanner::ScanItem i = drawing::item(fs::path("/home/dev/code") / project / label, bytes, kind, suggested);
  i.ecosystem = ecosystem;
  i.idle_days = 90;
  return i;
}

class FilterKeys : public MainView {
 protected:
  // The window is opened before the scan is put in, because the lines after open() write to the
  // view. Nothing runs behind this scan: items come only from deliver, and the view counts as
  // scanning until a delivery says done.
  void SetUp() override {
    MainView::SetUp();
    open();
    // A scan that streams its items through the tick, as a real one does.
    handle_scan = scanner::ScanHandle{std::make_shared<scanner::SharedScanState>(),
                                      std::make_shared<scanner::CancelFlag>(false)};
    // The view gets a copy of the handle, and both copies point at one shared state. What deliver
    // writes through handle_scan is therefore what the view's tick finds.
    view->scan = handle_scan;
    view->scanning = true;
  }

  // Hands `items` to the running scan and lets the tick take them; `done` ends the scan.
  void deliver(std::vector<scanner::ScanItem> items, bool done = true) {
    {
      // The inner block ends the lock before the tick runs, so the mutex is free while the view
      // takes the items.
      std::lock_guard lock(handle_scan.state->mutex);
      // Items are added behind those the state still holds, so a test may deliver several times
      // within one scan. The vector comes in by value, which lets its items be moved out.
      for (auto& i : items) handle_scan.state->state.items.push_back(std::move(i));
      handle_scan.state->state.done = done;
    }
    // The frame has to follow the tick: the rows, counts and texts that the tests read are those
    // of the last frame drawn.
    view->tick(*window);
    frame();
  }
  // Two items are suggested and two lie in active projects. Each of these groups has one Node.js
  // folder, so a filter on node leaves one item per group, and only the two suggested items are
  // larger than 1 GB.
  void deliver_sample() {
    deliver({found("shop", "node_modules", 3 * GB, ItemKind::Deps, "Node.js", true),
             found("ledger", "target", 2 * GB + 100 * MB, ItemKind::Build, "Rust", true),
             found("site", "node_modules", 600 * MB, ItemKind::Deps, "Node.js", false),
             found("game", "Library", 400 * MB, ItemKind::Build, "Unity", false)});
  }

  // One key as the window gets it, then the frame it asks for.
  void key(std::string name, std::string text = {}, bool ctrl = false) const {
    // The first modifier is Ctrl and the other three stay off. The name says which key it is and
    // the text what it would type, so keys like enter and down are sent with empty text.
    window->key_down(
        gui::KeyEvent{std::move(name), std::move(text), gui::Modifiers{ctrl, false, false, false}, false});
    frame();
  }
  // Types `text` one character (one to four bytes) at a time.
  void type(std::string_view text) const {
    for (std::size_t at = 0; at < text.size();) {
      // A character takes its first byte and then each byte of the form 10xxxxxx, which in UTF-8
      // continues a character. For é, the bytes C3 A9, A9 masked with C0 gives 80, so both bytes
      // go out as one key. Beginning at one past `at` makes the loop advance whatever the text
      // holds.
      std::size_t end = at + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      const std::string c(text.substr(at, end - at));
      // The space bar has a name that differs from its text; other characters use the character
      // for both.
      key(c == " " ? "space" : c, c);
      at = end;
    }
  }
  // Whether a key left the view alone: no frame was asked for.
  [[nodiscard]] bool ignored(std::string name, std::string text, bool ctrl = false) const {
    // Drawing first uses up a frame that an earlier step may have asked for. Without it, that
    // older request would make an ignored key look as if it had changed the view.
    frame();
    window->key_down(
        gui::KeyEvent{std::move(name), std::move(text), gui::Modifiers{ctrl, false, false, false}, false});
    // The request is read before the next frame is drawn, since drawing it would answer the
    // request and hide it.
    const bool quiet = !window->frame_requested();
    frame();
    return quiet;
  }
  // Keys as a fast typist sends them: one after the other with no frame drawn between them.
  void keys_without_frames(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      // A name of one byte is also the text it types, while longer names such as enter or down
      // type nothing. A character of several bytes would count as a named key here, so the lists
      // hold ASCII only.
      const bool typed = name.size() == 1;
      window->key_down(gui::KeyEvent{name, typed ? name : std::string(), gui::Modifiers{}, false});
    }
  }
  [[nodiscard]] std::vector<std::string> chip_labels() const {
    std::vector<std::string> out;
    for (const FilterChip& c : view->palette.chips) out.push_back(c.label());
    return out;
  }
  // "group:count" for each group header of the list.
  [[nodiscard]] std::vector<std::string> groups() const {
    std::vector<std::string> out;
    for (const ListRow::Header& h : headers())
      out.push_back(std::string(list_group_name(h.group)) + ":" + std::to_string(h.count));
    return out;
  }
  // A left press and release at `at`, then a frame.
  void press(gui::Point at) const {
    // Both events go out before the frame, so the release meets the same layout that the press
    // did.
    window->mouse_down(at, gui::MouseButton::Left);
    window->mouse_up(at, gui::MouseButton::Left);
    frame();
  }
  // When the search box was not drawn the result is "?", so an expectation fails with a readable
  // text where reading an empty optional would be undefined.
  [[nodiscard]] std::string search_text() const { return drawing::texts_of(*window, "search").value_or("?"); }

  // The test's own end of the running scan. It has to keep sharing its state with view->scan;
  // replacing one of the two alone would cut deliver off from the view.
  scanner::ScanHandle handle_scan;
};

// One session from the first letter to an empty filter, in which each step starts from the state
// the last one left. Moving or removing a key changes what the later Escape and Backspace presses
// act on.
TEST_F(FilterKeys, ALetterOpensThePaletteEnterFiltersBackspaceAndEscapeUndo) {
  deliver_sample();
  EXPECT_FALSE(shown("sugs"));
  key("n", "n");
  EXPECT_TRUE(view->palette.palette_open);
  EXPECT_EQ(view->palette.query, "n");
  EXPECT_EQ(view->palette.highlighted, std::optional<std::size_t>(0));
  ASSERT_TRUE(shown("sugs"));
  // Three items hold an n: both node_modules folders and the Unity one. 3 GB + 600 MB + 400 MB is
  // 3 GB and 1000/1024 of another, drawn as 3.98 GB.
  EXPECT_EQ(drawing::texts_of(*window, gui::ElementId("sug", 0)), "\u201cn\u201d|Text|3 items|3.98 GB|")
      << "the typed text first, counted";
  EXPECT_TRUE(search_text().starts_with("n|")) << "the typed text in the search box: " << search_text();

  key("down");
  EXPECT_EQ(view->palette.highlighted, std::optional<std::size_t>(1));
  key("up");
  // The first Up goes from entry 1 to entry 0; this second one has nowhere to go and must neither
  // wrap to the end nor drop the highlight.
  key("up");
  EXPECT_EQ(view->palette.highlighted, std::optional<std::size_t>(0)) << "the first entry stays highlighted";
  // The letters join the n already typed, so Enter takes the first entry for "node", which is the
  // text itself.
  type("ode");
  key("enter");
  EXPECT_TRUE(view->palette.palette_open) << "Enter commits and leaves the palette open for another chip";
  EXPECT_TRUE(view->palette.query.empty());
  EXPECT_FALSE(view->palette.highlighted);
  EXPECT_EQ(chip_labels(), std::vector<std::string>{"\u201cnode\u201d"});
  EXPECT_EQ(groups(), (std::vector<std::string>{"Suggested:1", "Active projects:1"})) << "filtered at once";

  // A size, and Ctrl+Enter on the second entry: "Over 2 GB".
  type("2gb");
  // Entry 0 is the typed text "2gb" and entry 1 the size read from it, so one Down is needed to
  // reach the size.
  key("down");
  ASSERT_EQ(view->palette.suggestions.at(1).chip.label(), "Over 2 GB");
  key("enter", "", true);
  EXPECT_FALSE(view->palette.palette_open) << "Ctrl+Enter commits and closes";
  EXPECT_EQ(chip_labels(), (std::vector<std::string>{"\u201cnode\u201d", "Over 2 GB"}));
  // Only the 3 GB shop folder passes both chips: ledger has 2.1 GB but no node in it, and site has
  // node but just 600 MB.
  EXPECT_EQ(groups(), std::vector<std::string>{"Suggested:1"});
  EXPECT_NE(search_text().find("1 \u00b7 3.00 GB"), std::string::npos) << search_text();

  // Ctrl+Enter has closed the palette, so Backspace and Escape act on the chips directly here,
  // with no text to empty first.
  key("backspace");
  EXPECT_EQ(chip_labels(), std::vector<std::string>{"\u201cnode\u201d"}) << "Backspace takes the last chip";
  key("escape");
  EXPECT_TRUE(view->palette.chips.empty()) << "Escape takes them all";
  EXPECT_EQ(groups(), (std::vector<std::string>{"Suggested:2", "Active projects:2"}));
  // With no chip left, a further Escape must change nothing, and in particular must not open the
  // palette.
  key("escape");
  EXPECT_TRUE(view->palette.chips.empty());
  EXPECT_FALSE(view->palette.palette_open);
  key("f", "", true);
  EXPECT_TRUE(view->palette.palette_open);
  EXPECT_FALSE(view->palette.highlighted) << "Ctrl+F highlights nothing";
}

// Enter and the arrows work on the suggestions for the text as typed, not on those of the last frame:
// the palette's first frame (the slow one) may come after the whole word, and a later frame may have
// been drawn for its first letter only.
TEST_F(FilterKeys, KeysFasterThanTheFramesCommitTheSuggestionOfTheTextAsTyped) {
  // One run of keys: those in drawn_first each get a frame, those in fast get none, and chips
  // holds the labels expected at the end.
  struct Case {
    const char* what;
    std::vector<std::string> drawn_first;  // keys followed by a frame
    std::vector<std::string> fast;         // then keys with no frame between them
    std::vector<std::string> chips;
  };
  const Case cases[] = {
      {"the palette's first opening", {}, {"n", "o", "d", "e", "enter"}, {"\u201cnode\u201d"}},
      {"a frame drawn for the first letter", {"n"}, {"o", "d", "e", "enter"}, {"\u201cnode\u201d"}},
      {"Down before the first frame of a size", {}, {"2", "g", "b", "down", "enter"}, {"Over 2 GB"}},
  };
  deliver_sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : c.drawn_first) key(name, name);
    keys_without_frames(c.fast);
    // Checked before the next frame, so the chip must come from the key handling itself and not
    // from a later drawing.
    EXPECT_EQ(chip_labels(), c.chips);
    EXPECT_TRUE(view->palette.query.empty());
    frame();
    // Enter left the palette open with no text, so the first Escape closes it and the second takes
    // the chip. The next case needs both, as the cases share one view.
    key("escape");
    key("escape");
    ASSERT_FALSE(view->palette.palette_open);
    ASSERT_TRUE(view->palette.chips.empty());
  }
}

TEST_F(FilterKeys, TypingLeavesTheSettingsPageAndEscapeLeavesItFirst) {
  deliver_sample();
  // Chips and the settings page are set directly on the view, which skips the keys that would lead
  // there.
  view->palette.chips = {{FilterChip::Type{ItemKind::Deps}}};
  view->settings_open = true;
  key("escape");
  EXPECT_FALSE(view->settings_open);
  EXPECT_EQ(view->palette.chips.size(), 1u) << "the first Escape only leaves the page";
  view->settings_open = true;
  EXPECT_TRUE(ignored("up", "")) << "no list to walk behind the settings page";
  key("space", " ");
  EXPECT_FALSE(view->settings_open);
  EXPECT_TRUE(view->palette.palette_open);
  // The space is kept as it was typed; the query itself is not trimmed.
  EXPECT_EQ(view->palette.query, " ");
  // The first Escape empties the typed space and the second closes the palette, so Ctrl+F below
  // has a closed palette to open from the settings page.
  key("escape");
  key("escape");
  view->settings_open = true;
  key("f", "", true);
  EXPECT_FALSE(view->settings_open);
  EXPECT_TRUE(view->palette.palette_open);
}

TEST_F(FilterKeys, LeftAndRightWalkTheChipsAndATypedValueReplacesOne) {
  deliver_sample();
  view->palette.chips = {
      {FilterChip::Text{"o"}}, {FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Size{GB}}};
  key("f", "", true);
  // From adding, Left goes to the last of the three chips, index 2. The presses that follow lead
  // to 1, then 0, and stay there.
  key("left");
  EXPECT_EQ(view->palette.editing_chip, std::optional<std::size_t>(2));
  ASSERT_TRUE(shown("sug-remove"));
  // The count is taken together with the other two chips: shop with 3 GB and ledger with 2 GB and
  // 100 MB make 5.10 GB.
  EXPECT_EQ(drawing::texts_of(*window, gui::ElementId("sug", 0)), "Over 1 GB|Size|current|2 items|5.10 GB");
  EXPECT_NE(search_text().find("Search\u2026"), std::string::npos);
  key("left");
  key("left");
  EXPECT_EQ(view->palette.editing_chip, std::optional<std::size_t>(0));
  key("left");
  EXPECT_EQ(view->palette.editing_chip, std::optional<std::size_t>(0)) << "stays on the first chip";
  key("right");
  EXPECT_EQ(view->palette.editing_chip, std::optional<std::size_t>(1));
  key("right");
  // The Right before this one reached index 2, the last chip; this one steps past it and ends the
  // editing.
  key("right");
  EXPECT_FALSE(view->palette.editing_chip) << "past the last chip: adding again";
  EXPECT_TRUE(view->palette.palette_open);
  EXPECT_TRUE(shown("sug-done"));

  key("left");
  // A bare 5 could mean days or megabytes. The chip being edited is a size, so it is read as 5 MB,
  // and the chip keeps its place as the third.
  type("5");
  EXPECT_NE(search_text().find("|5|Size|"), std::string::npos)
      << "the typed value inside the chip: " << search_text();
  key("enter");
  EXPECT_FALSE(view->palette.palette_open) << "a replacement closes the palette";
  EXPECT_EQ(chip_labels(), (std::vector<std::string>{"\u201co\u201d", "Suggested", "Over 5 MB"}));

  // Backspace on an edited chip with nothing typed removes it.
  key("f", "", true);
  key("left");
  // The second Left reaches index 1, the Suggested chip in the middle. Its removal shows that the
  // edited chip goes and not simply the last one.
  key("left");
  key("backspace");
  EXPECT_EQ(chip_labels(), (std::vector<std::string>{"\u201co\u201d", "Over 5 MB"}));
  EXPECT_FALSE(view->palette.palette_open);
  EXPECT_FALSE(view->palette.editing_chip);
}

TEST_F(FilterKeys, BackspaceEscapeAndEnterInThePalette) {
  deliver_sample();
  view->palette.chips = {{FilterChip::Type{ItemKind::Deps}}};
  // The first letter opens the palette and the others are added to the query; the chip set above
  // stays.
  type("ab\u00e9");
  EXPECT_EQ(view->palette.query, "ab\u00e9");
  key("backspace");
  EXPECT_EQ(view->palette.query, "ab") << "the whole two-byte character goes";
  EXPECT_EQ(view->palette.highlighted, std::optional<std::size_t>(0));
  key("backspace", "", true);  // Ctrl+Backspace in the palette is Backspace
  key("backspace");
  EXPECT_TRUE(view->palette.query.empty());
  EXPECT_FALSE(view->palette.highlighted);
  // The text is gone by now, so this Backspace reaches the chip. It takes a press of its own: the
  // one that removed the last letter left the chip alone.
  key("backspace");
  EXPECT_TRUE(view->palette.chips.empty()) << "then the last chip";
  EXPECT_TRUE(view->palette.palette_open);

  type("xy");
  key("escape");
  EXPECT_TRUE(view->palette.query.empty());
  EXPECT_TRUE(view->palette.palette_open) << "the first Escape empties the text";
  key("escape");
  EXPECT_FALSE(view->palette.palette_open);

  key("f", "", true);
  type("q");
  // Emptying the text also drops the highlight that typing had put on the first entry, which
  // leaves Enter nothing to commit.
  key("escape");  // no text, no highlight
  key("enter");
  EXPECT_FALSE(view->palette.palette_open) << "Enter with nothing highlighted closes";
  EXPECT_TRUE(view->palette.chips.empty());
}

TEST_F(FilterKeys, ControlCharactersAndCtrlKeysTypeNothingInThePalette) {
  deliver_sample();
  key("f", "", true);
  // The texts cover control characters below the space, DEL, and two between U+0080 and U+009F
  // that take two bytes in UTF-8. The last one has a letter before the control character and must
  // be refused as a whole, without typing its a.
  for (const char* text : {"\x01", "\t", "\x7f", "\u0085", "\u009f", "a\x02"}) {
    // The message shows the first byte only, so both two-byte cases print 194. The cast through
    // unsigned char keeps that number from being negative.
    EXPECT_TRUE(ignored("x", text)) << "code " << static_cast<int>(static_cast<unsigned char>(text[0]));
  }
  for (const char* name : {"a", "f", "k", "r"}) EXPECT_TRUE(ignored(name, "", true)) << name;
  EXPECT_TRUE(view->palette.query.empty());
  // The Ctrl keys must not reach the list behind the palette either, so nothing may have been
  // revealed or added to the keep list.
  EXPECT_TRUE(revealed.empty());
  EXPECT_TRUE(view->settings.keep.empty());
  // U+00A0 comes right after the last of those control characters, U+009F, so this pins the upper
  // end of the refused range.
  type(" \u00a0");
  EXPECT_EQ(view->palette.query, " \u00a0") << "a space and a no-break space are typed";
  key("escape");
  key("escape");
  EXPECT_FALSE(view->palette.palette_open);
  EXPECT_TRUE(ignored("x", "\x1b")) << "nor with the palette closed";
  EXPECT_FALSE(view->palette.palette_open);
}

TEST_F(FilterKeys, CtrlASelectsOnlyWhatTheChipsLetThrough) {
  deliver_sample();
  // Rows may arrive selected, so all are cleared first and a selected row can only come from
  // Ctrl+A.
  for (ResultRow& r : view->results) r.selected = false;
  // Node.js leaves shop and site, and the section chip then drops shop, which is suggested. Only
  // site remains listed.
  view->palette.chips = {{FilterChip::Language{"Node.js"}}, {FilterChip::Section{ListGroup::ActiveProjects}}};
  frame();
  key("a", "", true);
  ASSERT_EQ(selected_count(), 1u);
  EXPECT_TRUE(view->results[*index_of("/home/dev/code/site/node_modules")].selected);
  key("down");
  EXPECT_EQ(view->focused, index_of("/home/dev/code/site/node_modules"))
      << "the focus stays among the listed";
}

TEST_F(FilterKeys, ThePalettesButtonsBackdropAndPanel) {
  deliver_sample();
  view->palette.chips = {{FilterChip::Type{ItemKind::Deps}}, {FilterChip::Section{ListGroup::Suggested}}};
  frame();
  // The search box past its chips (its middle may lie on a chip).
  const auto box = window->bounds_of("search");
  ASSERT_TRUE(box.has_value());
  // The point is measured from the right edge of the box, so it does not depend on how wide the
  // chips on the left are drawn.
  press({box->x + box->width - 160, box->y + box->height / 2});
  EXPECT_TRUE(view->palette.palette_open);
  EXPECT_EQ(view->palette.chips.size(), 2u);
  ASSERT_TRUE(click("sug-clear"));
  EXPECT_TRUE(view->palette.chips.empty());
  EXPECT_TRUE(view->palette.palette_open) << "Clear filters keeps the palette open";
  EXPECT_FALSE(shown("sug-clear")) << "and goes once nothing is left to clear";
  // The chips were cleared, so the rows are now those offered for an empty filter; the second one
  // is as good as another, since only the number of chips is checked.
  ASSERT_TRUE(click(gui::ElementId("sug", 1)));
  EXPECT_FALSE(view->palette.palette_open) << "a row commits and closes";
  ASSERT_EQ(view->palette.chips.size(), 1u);

  // A chip opens the palette to replace it; Remove takes it away.
  ASSERT_TRUE(click(gui::ElementId("chip", 0)));
  EXPECT_EQ(view->palette.editing_chip, std::optional<std::size_t>(0));
  EXPECT_TRUE(view->palette.palette_open);
  ASSERT_TRUE(click("sug-remove"));
  EXPECT_TRUE(view->palette.chips.empty());
  EXPECT_FALSE(view->palette.palette_open);
  EXPECT_FALSE(view->palette.editing_chip);

  // Presses on the panel stay there; a left press on the dimmed area closes; a right press does not.
  type("zz");
  const auto list = window->bounds_of("sugs");
  ASSERT_TRUE(list.has_value());
  // The point lies 20 px above the top of the list, on the panel but on no entry, so the press has
  // nothing to commit.
  const gui::Point in_hints{list->x + list->width / 2, list->y - 20};
  press(in_hints);
  EXPECT_TRUE(view->palette.palette_open);
  const gui::Point beside{list->x - 60, list->y + 40};
  window->mouse_down(beside, gui::MouseButton::Right);
  frame();
  EXPECT_TRUE(view->palette.palette_open);
  const gui::Point below_header{600, 66};
  // No release is sent: the press alone closes the palette. It also drops the typed zz without
  // making a chip of it and gives the keyboard focus back to the view.
  window->mouse_down(below_header, gui::MouseButton::Left);
  frame();
  EXPECT_FALSE(view->palette.palette_open) << "the strip of the header band below 62 px is backdrop";
  EXPECT_TRUE(view->palette.query.empty());
  EXPECT_TRUE(view->focus_handle.is_focused(*window));

  key("f", "", true);
  ASSERT_TRUE(click("sug-done"));
  EXPECT_FALSE(view->palette.palette_open);
}

TEST_F(FilterKeys, TenThousandTypedCharactersAndAHugeSize) {
  deliver_sample();
  key("f", "", true);
  std::string typed;
  for (int i = 0; i < 10'000; ++i) {
    const std::string c(1, static_cast<char>('a' + i % 26));
    window->key_down(gui::KeyEvent{c, c, {}, false});
    typed += c;
    // A frame comes after each thousand characters, ten in all, so long text is drawn as it grows
    // and most keys still arrive without a frame.
    if (i % 1000 == 999) frame();
  }
  frame();
  EXPECT_EQ(view->palette.query, typed);
  ASSERT_EQ(view->palette.suggestions.size(), 1u) << "only the text itself";
  EXPECT_EQ(view->palette.suggestions[0].count, 0u);
  const auto box = window->bounds_of("search");
  ASSERT_TRUE(box.has_value());
  EXPECT_LE(box->width, 760.0f) << "the search box keeps its width";
  // The text matches nothing and can still be taken as a chip. The list is then empty, and the
  // chip must be drawn without widening the search box.
  key("enter", "", true);
  ASSERT_EQ(view->palette.chips.size(), 1u);
  EXPECT_TRUE(view->rows.empty());
  EXPECT_TRUE(window->bounds_of(gui::ElementId("chip", 0)).has_value());
  EXPECT_LE(window->bounds_of("search")->width, 760.0f);
  key("escape");
  EXPECT_TRUE(view->palette.chips.empty());

  key("f", "", true);
  type("99999999999999999999999gb");
  key("down");
  // The number is beyond 64 bits, so the size stays at the largest count of bytes. That is just
  // under 2^64, and divided by 2^30 it reads 17179869184.0 GB.
  ASSERT_EQ(view->palette.suggestions.at(1).chip.label(), "Over 17179869184.0 GB");
  key("enter", "", true);
  EXPECT_EQ(chip_labels(), std::vector<std::string>{"Over 17179869184.0 GB"});
  EXPECT_TRUE(view->rows.empty()) << "nothing is that large";
}

TEST_F(FilterKeys, TypingWhileAScanStreamsResults) {
  // With done false the scan keeps running, so typing and further deliveries can take turns.
  deliver({found("shop", "node_modules", 3 * GB, ItemKind::Deps, "Node.js", true)}, false);
  type("n");
  ASSERT_FALSE(view->palette.suggestions.empty());
  EXPECT_EQ(view->palette.suggestions[0].count, 1u);
  // The highlight is put well past the end on purpose; the frame after the next delivery has to
  // bring it back into the list.
  view->palette.highlighted = view->palette.suggestions.size() + 5;
  deliver({found("site", "node_modules", 600 * MB, ItemKind::Deps, "Node.js", false),
           found("ledger", "target", 2 * GB, ItemKind::Build, "Rust", true)},
          false);
  // Of the two new items only site holds an n. Ledger, target and Rust have none, so the count
  // goes from 1 to 2.
  EXPECT_EQ(view->palette.suggestions[0].count, 2u) << "the counts follow the results that arrive";
  ASSERT_TRUE(view->palette.highlighted.has_value());
  EXPECT_LT(*view->palette.highlighted, view->palette.suggestions.size());
  type("ode");
  key("enter");
  EXPECT_EQ(groups(), (std::vector<std::string>{"Suggested:1", "Active projects:1"}));
  // The api folder passes the node chip and joins the active projects, while the Unity item is
  // filtered out. This delivery uses the default done, which ends the scan.
  deliver({found("api", "node_modules", 100 * MB, ItemKind::Deps, "Node.js", false),
           found("game", "Library", 400 * MB, ItemKind::Build, "Unity", false)});
  EXPECT_FALSE(view->scanning);
  EXPECT_EQ(groups(), (std::vector<std::string>{"Suggested:1", "Active projects:2"}))
      << "new items pass the chip";
}

}  // namespace
}  // namespace vornacle::ui::test
