// What the search box makes of typed text: the suggestions offered for it (quantities read from it,
// their order, the editing mode, the clamped highlight), the chip taken from them and the items that
// chip leaves in the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/draw_support.h"
#include "support/sizes.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/model/suggestions.h"
#include "ui/core/sort.h"

namespace vornacle::ui {
namespace {

using drawing::DrawnView;
using scanner::ItemKind;

using vornacle::test::GB;
using vornacle::test::MB;

// `path` is UTF-8 text, which Windows would read in its ANSI code page if it were made a path as it is.
scanner::ScanItem found(std::string_view path, std::uint64_t bytes, ItemKind kind, std::string_view ecosystem,
                        std::optional<std::uint64_t> idle, bool suggested = false) {
  scanner::ScanItem i = drawing::item(platform::path_from_text(path), bytes, kind, suggested);
  i.ecosystem = ecosystem;
  // An empty value stands for an item whose last use is not known; such an item passes no chip on
  // age, however short the time.
  i.idle_days = idle;
  return i;
}

// A scan of two drives: projects in Node.js, Rust and Python (one with a name that is not ASCII), a
// package cache and an installer.
struct Filtering : ::testing::Test {
  // The window has to be declared before the reference below it, because members are built in
  // order of declaration and the reference is bound to what drawn holds.
  DrawnView drawn;
  Vornacle& view = *drawn.view;

  // The values lie on both sides of the limits used below and sometimes right on them: 1536 MB is
  // exactly 1.5 GB, and one item is idle for exactly 11 days. Only two items are suggested and
  // none needs checking first, so that section stays empty.
  Filtering() {
    drawn.add(found("/home/dev/.cargo/registry", 5 * GB, ItemKind::Global, "Rust", std::nullopt));
    drawn.add(found("/home/dev/code/ledger/target", 3 * GB, ItemKind::Build, "Rust", 200, true));
    drawn.add(found("/home/dev/code/shop/node_modules", 1536 * MB, ItemKind::Deps, "Node.js", 40, true));
    drawn.add(found("/home/dev/Downloads/setup.exe", 700 * MB, ItemKind::Installer, "Installer", 100));
    drawn.add(found("/home/dev/code/\u00dcber-app/node_modules", 200 * MB, ItemKind::Deps, "Node.js", 3));
    drawn.add(found("/home/dev/code/shop/.next", 20 * MB, ItemKind::Build, "Node.js", 40));
    drawn.add(found("/mnt/d/work/api/__pycache__", 2 * MB, ItemKind::Cache, "Python", 11));
    view.drives = {scanner::Drive{"/", "Local disk", 512 * GB, 100 * GB, false},
                   scanner::Drive{"/mnt/d", "Data", 1024 * GB, 900 * GB, false}};
  }

  // Types `text` into the open palette and draws a frame.
  void type(std::string text) {
    // The palette fields are set directly, without key events, and the text replaces what was
    // there. The highlight returns to the first entry, so a test that wants another must set it
    // after this call. The frame works out the suggestions.
    view.palette.palette_open = true;
    view.palette.query = std::move(text);
    view.palette.highlighted = 0;
    drawn.frame();
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    // These are the suggestions of the last frame; a change of the view shows here only after
    // another one is drawn.
    for (const FilterSuggestion& s : view.palette.suggestions) out.push_back(s.chip.label());
    return out;
  }
  // The folder names of the listed items, in list order.
  std::vector<std::string> listed() {
    // The frame comes first because the rows follow the chips only when drawn.
    drawn.frame();
    std::vector<std::string> out;
    for (const std::size_t i : visible_items(view.rows)) {
      const auto& path = view.results[i].item.path;
      // The last two parts of the path tell the items apart, since several are called
      // node_modules. The path goes back to UTF-8 so that Über compares equal to the literal in
      // the tests.
      out.push_back(platform::path_text(path.parent_path().filename()) + "/" +
                    platform::path_text(path.filename()));
    }
    // The names are sorted by text, so callers compare which items are listed and sort what they
    // expect in the same way.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Filtering, TypedTextBecomesAChipThatNarrowsTheList) {
  struct Case {
    const char* typed;
    const char* chip;  // the label of the suggestion taken
    const char* kind;
    std::vector<std::string> items;
  };
  // Limits include the value itself: "over 1.5g" keeps shop with exactly 1536 MB, and "1.5w" is
  // 10.5 days, taken up to 11, which keeps the item idle for 11. The registry has no age and is
  // missing from each age case. Text ignores case beyond ASCII too, and it also looks at the type
  // and the ecosystem, which is how "build output" finds two folders not named so.
  const std::vector<Case> cases = {
      {"2gb", "Over 2 GB", "Size", {".cargo/registry", "ledger/target"}},
      {">= 500 MB",
       "Over 500 MB",
       "Size",
       {".cargo/registry", "Downloads/setup.exe", "ledger/target", "shop/node_modules"}},
      {"over 1.5g", "Over 1.5 GB", "Size", {".cargo/registry", "ledger/target", "shop/node_modules"}},
      {"0.5mb",
       "Over 1 MB",
       "Size",
       {".cargo/registry", "Downloads/setup.exe", "api/__pycache__", "ledger/target", "shop/.next",
        "shop/node_modules", "\u00dcber-app/node_modules"}},
      {"over 3 months", "Idle over 3 months", "Last used", {"Downloads/setup.exe", "ledger/target"}},
      {"45d", "Idle over 45 days", "Last used", {"Downloads/setup.exe", "ledger/target"}},
      {"1.5w",
       "Idle over 11 days",
       "Last used",
       {"Downloads/setup.exe", "api/__pycache__", "ledger/target", "shop/.next", "shop/node_modules"}},
      {"rust", "Rust", "Language", {".cargo/registry", "ledger/target"}},
      {"PYTH", "Python", "Language", {"api/__pycache__"}},
      {"depend", "Dependencies", "Type", {"shop/node_modules", "\u00dcber-app/node_modules"}},
      {"package", "Package cache", "Type", {".cargo/registry"}},
      {"check", "Check before clearing", "Section", {}},  // nothing to check first: not offered
      {"sugg", "Suggested", "Section", {"ledger/target", "shop/node_modules"}},
      {"shop", "shop", "Project", {"shop/.next", "shop/node_modules"}},
      {"/mnt/d", "/mnt/d", "Drive", {"api/__pycache__"}},
      {"NODE", "\u201cNODE\u201d", "Text", {"shop/.next", "shop/node_modules", "\u00dcber-app/node_modules"}},
      {"  build output ", "\u201cbuild output\u201d", "Text", {"ledger/target", "shop/.next"}},
      {"\u00fcber", "\u201c\u00fcber\u201d", "Text", {"\u00dcber-app/node_modules"}},
      {"\u00dcBER-APP", "\u201c\u00dcBER-APP\u201d", "Text", {"\u00dcber-app/node_modules"}},
      {"zqxj", "\u201czqxj\u201d", "Text", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The commit at the end of a case leaves its chip behind, and that chip would narrow the next
    // one.
    view.palette.chips.clear();
    type(c.typed);
    // The label is enough to find the entry: a text chip has quotation marks around it, so the
    // project shop and the text “shop” stay distinct.
    const auto at = std::find_if(view.palette.suggestions.begin(), view.palette.suggestions.end(),
                                 [&](const FilterSuggestion& s) { return s.chip.label() == c.chip; });
    // Typed text is the exception: it is offered even when it matches nothing, as zqxj shows, so
    // only the other kinds must be missing here.
    if (c.items.empty() && std::string(c.kind) != "Text") {
      EXPECT_EQ(at, view.palette.suggestions.end()) << "a chip that leaves nothing is not offered";
      continue;
    }
    // The iterator is read right below, so a missing suggestion has to stop the test at this
    // point.
    ASSERT_NE(at, view.palette.suggestions.end());
    EXPECT_EQ(at->chip.kind_name(), c.kind);
    EXPECT_EQ(at->count, c.items.size()) << "the count says what taking it leaves";
    // The position in the list is what gets committed. The true asks for the palette to close as
    // well, as Ctrl+Enter does.
    view.commit_suggestion(static_cast<std::size_t>(at - view.palette.suggestions.begin()), true);
    EXPECT_FALSE(view.palette.palette_open);
    EXPECT_TRUE(view.palette.query.empty());
    ASSERT_EQ(view.palette.chips.size(), 1u);
    std::vector<std::string> want = c.items;
    std::sort(want.begin(), want.end());
    // The list must hold exactly the items that the suggestion had counted, which ties the count
    // shown to the result of taking it.
    EXPECT_EQ(listed(), want);
  }
}

TEST_F(Filtering, QuantitiesAreReadWithOrWithoutAUnit) {
  struct Case {
    std::string typed;
    std::vector<std::string> chips;
  };
  // Signs may be repeated, then the word over, then the number: ">over2gb" is read and "over >2gb"
  // is not. A month is 30 days and a year 365. Parts of a day are taken up, so 0.2d gives 1 day,
  // while 0d gives nothing. A number without a unit is read both ways, days first and then
  // megabytes.
  const std::vector<Case> cases = {
      {"2gb", {"Over 2 GB"}},
      {">= 2 GB", {"Over 2 GB"}},
      {"over 2gb", {"Over 2 GB"}},
      {">over2gb", {"Over 2 GB"}},
      {"2 g", {"Over 2 GB"}},
      {"=>=overover 3 tb", {"Over 3072 GB"}},
      {"over >2gb", {}},
      {"45d", {"Idle over 45 days"}},
      {"1.5w", {"Idle over 11 days"}},
      {"0.2d", {"Idle over 1 day"}},
      {"2 months", {"Idle over 60 days"}},
      {"2y", {"Idle over 730 days"}},
      {"0d", {}},
      {"-3d", {}},
      {"1.2.3d", {}},
      {".", {}},
      {"5", {"Idle over 5 days", "Over 5 MB"}},
      {"2 kb", {}},
      {"2h", {}},
      {"node", {}},
      // Beyond 64 bits: the count saturates at the largest one.
      {"99999999999999999999999999 gb", {"Over 17179869184.0 GB"}},
      {std::string(400, '9') + "d", {"Idle over 18446744073709551615 days"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> got;
    // Without a kind the parser returns each reading it finds, in the order in which the
    // suggestions would show them.
    for (const FilterChip& chip : parse_quantity(c.typed, std::nullopt)) got.push_back(chip.label());
    EXPECT_EQ(got, c.chips);
  }
  // The result is "?" unless there is exactly one reading, so a second, unwanted chip fails the
  // comparison too.
  const auto only = [](std::string_view typed, std::size_t kind) {
    const auto chips = parse_quantity(typed, kind);
    return chips.size() == 1 ? chips[0].label() : std::string("?");
  };
  // The second argument is the index of the chip kind being edited: 5 is a size and 4 an age. It
  // decides between the two readings of a bare number.
  EXPECT_EQ(only("5", 5), "Over 5 MB");
  EXPECT_EQ(only("5", 4), "Idle over 5 days");
  // The parser narrows only between size and age. For other kinds it returns both, and leaving
  // them out is up to the code that builds the suggestions.
  EXPECT_EQ(parse_quantity("5", 1).size(), 2u) << "another kind being edited reads both";
}

TEST_F(Filtering, TheTypedTextComesFirstThenWhatBeginsWithIt) {
  type("  No ");
  const std::vector<std::string> got = labels();
  // The next lines read the first two entries, so a shorter list has to end the test here.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "\u201cNo\u201d") << "the text as typed, trimmed";
  EXPECT_EQ(got[1], "Node.js");
  // Every entry after the first part merely contains the text.
  const auto lacks = [](const std::string& label) { return !lower_text(label).starts_with("no"); };
  // The search begins at the second entry because the first, the typed text, starts with a
  // quotation mark and would count as lacking.
  const auto first_lacking = std::find_if(got.begin() + 1, got.end(), lacks);
  // Once one label does not begin with the text, no later one may. That proves the two parts
  // without naming their entries; with no such label the range is empty and the check holds.
  EXPECT_TRUE(std::all_of(first_lacking, got.end(), lacks));

  type("n");
  EXPECT_EQ(labels().front(), "\u201cn\u201d");
  // Ages and sizes stay in the first part whatever their label: "Idle over 1 month" contains an n.
  const auto names = labels();
  const auto month = std::find(names.begin(), names.end(), "Idle over 1 month");
  const auto deps = std::find(names.begin(), names.end(), "Dependencies");
  ASSERT_NE(month, names.end());
  ASSERT_NE(deps, names.end());
  // Dependencies has an n inside but does not begin with one, so it belongs to the second part and
  // comes after the age.
  EXPECT_LT(month, deps) << "a type comes before the ages when nothing is typed";

  type("sec");
  // None of the three sections begins with sec; they are found by the name of their kind.
  EXPECT_EQ(labels(), (std::vector<std::string>{"\u201csec\u201d", "Suggested", "Active projects",
                                                "Caches, tools and installers"}))
      << "the kind name Section begins with sec; groups without items are left out";
}

TEST_F(Filtering, WithNothingTypedTheFixedOrderWithoutTakenOrEmptyEntries) {
  view.palette.chips = {{FilterChip::Language{"Rust"}}};
  type("");
  const std::vector<std::string> got = labels();
  // With Rust taken, two items are left: the registry with 5 GB and ledger with 3 GB and 200 idle
  // days. This is why Dependencies, Active projects, /mnt/d and shop are missing. Node.js and
  // Python stay because two chips of one kind let through what either of them does.
  const std::vector<std::string> want = {"Suggested",
                                         "Caches, tools and installers",
                                         "Installer",
                                         "Node.js",
                                         "Python",
                                         "Build output",
                                         "Package cache",
                                         "Idle over 1 week",
                                         "Idle over 1 month",
                                         "Idle over 3 months",
                                         "Over 100 MB",
                                         "Over 500 MB",
                                         "Over 1 GB",
                                         "/",
                                         "ledger"};
  EXPECT_EQ(got, want) << "Rust is taken; other ecosystems widen the list, so they stay";
  view.palette.chips.clear();
  // Without results no entry can leave anything, so even the drives, which are still set, are not
  // offered.
  view.results.clear();
  type("");
  EXPECT_TRUE(view.palette.suggestions.empty());
}

TEST_F(Filtering, EditingOffersOnlyReplacementsOfTheSameKind) {
  view.palette.chips = {{FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Size{GB}}};
  view.palette.editing_chip = 1;
  type("");
  std::vector<std::string> got = labels();
  EXPECT_EQ(got, (std::vector<std::string>{"Over 1 GB", "Over 100 MB", "Over 500 MB"}))
      << "the chip being edited first, whatever its count";
  // The chip being edited does not count against its own replacement. Suggested alone leaves
  // ledger with 3 GB and shop with 1.5 GB, and both are over 1 GB.
  EXPECT_EQ(view.palette.suggestions[0].count, 2u) << "counted with the other chips";
  type("5");
  // The 5 is read as 5 MB and also begins the number of the fixed entry for 500 MB. The reading as
  // 5 days is dropped, since an age cannot replace a size.
  EXPECT_EQ(labels(), (std::vector<std::string>{"Over 5 MB", "Over 500 MB"})) << "no text chip, only sizes";
  type("2gb");
  EXPECT_EQ(labels(), std::vector<std::string>{"Over 2 GB"});
  EXPECT_EQ(view.palette.suggestions[0].count, 1u);
  view.palette.editing_chip = 0;
  type("5");
  EXPECT_TRUE(view.palette.suggestions.empty()) << "no quantity is a group";
  // An age is being edited now and 2gb can only be a size, so nothing fits.
  view.palette.chips[0] = {FilterChip::LastUsed{30}};
  type("2gb");
  EXPECT_TRUE(view.palette.suggestions.empty());
  // Committing replaces the edited chip in place and closes the palette.
  view.palette.chips = {{FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Size{GB}}};
  view.palette.editing_chip = 1;
  type("2gb");
  // The false is Enter without Ctrl. When adding, that would leave the palette open; with a chip
  // being edited it closes all the same.
  view.commit_suggestion(0, false);
  EXPECT_FALSE(view.palette.palette_open) << "a replacement closes even without Ctrl";
  // The new chip stands at index 1, where the old one was, and the section chip before it is
  // untouched.
  EXPECT_EQ(view.palette.chips[1].label(), "Over 2 GB");
  EXPECT_FALSE(view.palette.editing_chip);
}

TEST_F(Filtering, EveryCountIsWhatTheChipsWithItLetThrough) {
  // The states go from no chip to several: two of one kind, which widen each other, chips of
  // different kinds, which narrow, and a pair that lets nothing through.
  const std::vector<std::vector<FilterChip>> states = {
      {},
      {{FilterChip::Section{ListGroup::Suggested}}},
      {{FilterChip::Section{ListGroup::Suggested}}, {FilterChip::Section{ListGroup::ActiveProjects}}},
      {{FilterChip::Text{"node"}}, {FilterChip::LastUsed{30}}},
      {{FilterChip::Language{"Rust"}}, {FilterChip::Drive{"/home"}}, {FilterChip::Project{"ledger"}}},
      {{FilterChip::Type{ItemKind::Deps}}, {FilterChip::Text{"zzz"}}},
  };
  // Several words, a word that only an item label holds ("registry": a package cache, whose project
  // text is its label), text that is not ASCII, and more words than one pass tells apart.
  std::string many_words;
  // This makes 65 words, 33 times o and 32 times s, so the words repeat while their number grows.
  for (int i = 0; i < 65; ++i) many_words += i % 2 == 0 ? "o " : "s ";
  for (const auto& chips : states) {
    for (const std::string& typed :
         std::vector<std::string>{"", "o", "5", "s", "node shop", "registry", "\u00dcBER node", many_words}) {
      view.palette.chips = chips;
      type(typed);
      for (const FilterSuggestion& s : view.palette.suggestions) {
        // count_matches goes over the results for this one chip, given the chips already taken.
        // The number shown beside the suggestion, however it was reached, has to agree with it in
        // items and in bytes.
        const MatchCount m = count_matches(chips, view.results, s.chip);
        EXPECT_EQ(s.count, m.count) << s.chip.label() << " typed " << typed;
        EXPECT_EQ(s.bytes, m.bytes) << s.chip.label();
      }
    }
  }
}

// The numbers, name order and drive masks kept from one frame to the next must follow the results: a
// view that lived through each change offers exactly what a fresh view of the same state offers.
// The listed rows are checked too, against passes_chips of each item: the first frame after a change
// lists the new rows before their search keys are worked out, the later ones through the keys.
TEST_F(Filtering, AViewThatLivedThroughChangesOffersWhatAFreshOneOffers) {
  // Label, count and bytes go into one text per entry, in list order, so a difference in any of
  // them or in the order shows up as a plain text difference.
  const auto offered = [](Vornacle& v) {
    std::vector<std::string> out;
    for (const FilterSuggestion& s : v.palette.suggestions)
      out.push_back(s.chip.label() + " " + std::to_string(s.count) + " " + std::to_string(s.bytes));
    return out;
  };
  // Builds a second view from the same rows, drives, chips and query and draws it once. It has no
  // earlier frame, so it cannot carry anything over, and its suggestions serve as the expected
  // ones.
  const auto fresh = [&] {
    DrawnView other;
    for (const ResultRow& row : view.results) other.add(row.item, row.selected);
    other.view->drives = view.drives;
    other.view->palette.chips = view.palette.chips;
    other.view->palette.query = view.palette.query;
    other.view->palette.palette_open = true;
    other.frame();
    return offered(*other.view);
  };
  const auto project_rows = [](std::string project, std::size_t n, std::string_view ecosystem) {
    std::vector<scanner::ScanItem> out;
    for (std::size_t i = 0; i < n; ++i) {
      // The remainder spreads the rows over three projects, such as web0, web1 and web2, while the
      // number in the folder name keeps each path different. Sizes grow by 1 MB per row and idle
      // days by one.
      out.push_back(found("/mnt/d/" + project + std::to_string(i % 3) + "/build" + std::to_string(i),
                          (i + 1) * MB, ItemKind::Build, ecosystem, i));
    }
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and run in this order: each changes the view that the one before
  // left, so moving one changes what the later ones start from.
  const std::vector<Step> steps = {
      {"nothing changed", [] {}},
      {"the rows of one project cleared",
       [&] {
         std::erase_if(view.results, [](const ResultRow& r) {
           return r.item.path.string().find("ledger") != std::string::npos;
         });
       }},
      {"a row selected for clearing and one kept out of it",
       [&] {
         view.results[0].selected = true;
         view.results[1].selected = false;
       }},
      {"a new scan of other projects, as many rows",
       [&] {
         // The new scan gets exactly as many rows as the old one had, so a view that looked only
         // at the number of rows would miss the change.
         const std::size_t n = view.results.size();
         view.results.clear();
         for (scanner::ScanItem& i : project_rows("web", n, "Go")) drawn.add(std::move(i));
       }},
      {"rows arriving during the scan",
       [&] {
         for (scanner::ScanItem& i : project_rows("api", 4, "Rust")) drawn.add(std::move(i));
         // Sorting moves the rows that were there before, so a position in the results may now
         // belong to another item.
         sort_rows_by_size(view.results);
       }},
      {"the drive list changed",
       [&] {
         // The new mount point lies inside the old one, so only the rows of web1 are on a drive;
         // the other rows belong to none.
         view.drives = {scanner::Drive{"/mnt/d/web1", "Web", 1, 1, false}};
       }},
      {"the drives gone", [&] { view.drives.clear(); }},
      {"an item changed in place and its key worked out again",
       [&] {
         view.results[0].item.path = "/home/dev/code/renamed/target";
         view.results[0].item.ecosystem = "Python";
         // The search key is derived from the item, so it has to be made again after the path and
         // the ecosystem are changed in place. Otherwise a search would still find the old ones.
         fill_search_key(view.results[0]);
       }},
      {"thousands of projects, then few again",
       [&] {
         view.results.clear();
         for (scanner::ScanItem& i : project_rows("many", 3000, "Node.js")) {
           // project_rows gives only three projects, so the path is rebuilt: /mnt/d/many0/build0
           // becomes /mnt/d/manybuild0/dist. The number is now part of the project, and each of
           // the 3000 rows has its own.
           i.path = i.path.parent_path().parent_path() / ("many" + i.path.filename().string()) / "dist";
           drawn.add(std::move(i));
         }
       }},
      {"few again", [&] { view.results.erase(view.results.begin() + 3, view.results.end()); }},
      {"and once more drawn", [] {}},
  };
  const std::vector<std::vector<FilterChip>> chip_states = {
      {{FilterChip::Text{"B"}}},
      {},
      {{FilterChip::Project{"shop"}}},
      {{FilterChip::Project{"web1"}}, {FilterChip::Size{MB}}},
      {{FilterChip::Text{"B"}}, {FilterChip::Text{"node"}}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The change is made once, and all chip states and texts are then drawn on top of it. Only the
    // first of these frames comes straight after the change; the others run on what has been kept
    // since.
    step.change();
    for (const auto& chips : chip_states) {
      for (const char* typed : {"", "e", "b"}) {
        SCOPED_TRACE(typed);
        view.palette.chips = chips;
        type(typed);
        EXPECT_EQ(offered(view), fresh());
        // The rows are read as type() left them. The helper of the fixture would draw another
        // frame first and so hide what the first one after a change lists.
        std::vector<std::size_t> listed = visible_items(view.rows), passing;
        // The list has its own order, while the passing items are gathered by index, so sorting
        // makes the two comparable.
        std::sort(listed.begin(), listed.end());
        for (std::size_t i = 0; i < view.results.size(); ++i) {
          if (passes_chips(chips, view.results[i].item)) passing.push_back(i);
        }
        EXPECT_EQ(listed, passing);
      }
    }
  }
}

TEST_F(Filtering, TheHighlightStaysWithinTheList) {
  type("");
  ASSERT_GT(view.palette.suggestions.size(), 3u);
  view.palette.highlighted = 9;
  type("ledger");
  // Set after type(), which puts the highlight back on the first entry. The next frame finds 9
  // with two entries and moves it to the last one, index 1.
  view.palette.highlighted = 9;
  drawn.frame();
  ASSERT_EQ(view.palette.suggestions.size(), 2u) << "the text and the project";
  EXPECT_EQ(view.palette.highlighted, std::optional<std::size_t>(1));
  view.results.clear();
  view.drives.clear();
  view.palette.highlighted = 1;
  // The query has to go as well, because typed text is offered even when there are no results, and
  // the list would not be empty.
  view.palette.query.clear();
  drawn.frame();
  EXPECT_TRUE(view.palette.suggestions.empty());
  // With no entry there is no last one to move to, so the highlight is removed and not set to 0.
  EXPECT_FALSE(view.palette.highlighted);
}

TEST(FilterLabel, AChipOfTheLargestSizeHasALabel) {
  // The largest 64-bit count divided by 2^30 is a hair under 17179869184, which one decimal rounds
  // up to the whole number.
  EXPECT_EQ((FilterChip{FilterChip::Size{~0ull}}).label(), "Over 17179869184.0 GB");
  // A size of zero is labelled as 1 MB, the smallest that a label shows.
  EXPECT_EQ((FilterChip{FilterChip::Size{0}}).label(), "Over 1 MB");
}

}  // namespace
}  // namespace vornacle::ui

namespace vornacle::ui {
namespace {

TEST(DriveChip, PathsThatAreNotPlainCompareAsPaths) {
  struct Case {
    const char* item;
    const char* mount;
    bool on;
  };
  // Paths are compared part by part: a doubled slash, a dot or a slash at the end makes no
  // difference, and /mnt/data is not on /mnt/d although the text begins the same. A mount point is
  // on itself, a deeper mount does not hold its parent, and a relative path is not even under the
  // root.
  const Case cases[] = {
      {"/mnt/d/work/x", "/mnt/d", true}, {"/mnt/d/work/x", "/mnt/d/", true}, {"/mnt//d/work", "/mnt/d", true},
      {"/mnt/d/./work", "/mnt/d", true}, {"/mnt/data/x", "/mnt/d", false},   {"/mnt/d", "/mnt/d", true},
      {"/home/dev/x", "/", true},        {"/mnt/d/x", "/mnt/d/x/y", false},  {"relative/x", "/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " on " + c.mount);
    const FilterChip chip{FilterChip::Drive{c.mount}};
    // The chip and is_under are both held to the same answer, so neither can change its idea of a
    // drive alone.
    EXPECT_EQ(chip.matches(drawing::item(c.item, 1)), c.on);
    EXPECT_EQ(platform::is_under(c.item, c.mount), c.on);
    // The suggestion's count takes the same view.
    DrawnView drawn;
    drawn.add(drawing::item(c.item, 5 << 20, scanner::ItemKind::Deps, true));
    // Drives are offered from the view's own list, so the mount has to be entered there for a
    // suggestion to appear.
    drawn.view->drives = {scanner::Drive{c.mount, "Data", 1, 1, false}};
    drawn.view->palette.palette_open = true;
    drawn.frame();
    const auto& s = drawn.view->palette.suggestions;
    // Kind 6 is the drive among the chip kinds. The view holds a single item, so a count of 1
    // means that this item was placed on the mount; when it is not, the entry would leave nothing
    // and is not offered.
    const bool offered = std::any_of(
        s.begin(), s.end(), [](const FilterSuggestion& x) { return x.chip.kind() == 6 && x.count == 1; });
    EXPECT_EQ(offered, c.on);
  }
}

}  // namespace
}  // namespace vornacle::ui
