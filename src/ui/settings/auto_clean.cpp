// The Auto-clean section: the master card that switches the daily task, the rules an automatic run
// follows, where it looks, what it never touches, a preview of what the rules match now, and how the
// background task works.
#include <cstdint>
#include <string>
#include <utility>

#include "auto/task.h"
#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/settings/sections.h"
#include "ui/settings/settings.h"
#include "ui/window/blocks.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::px;
using gui::rem;

namespace {

// `days` is both the value saved on a click and the one compared with the setting to mark the
// current choice.
struct DayOption {
  std::uint64_t days;
  const char* label;
};
// Months are counted as flat 30 days. A saved value outside these three, such as 45, leaves every
// option unmarked.
constexpr DayOption DAY_OPTIONS[] = {{7, "1 week"}, {30, "1 month"}, {90, "3 months"}};

using Toggle = void (*)(autoclean::Settings&);
// One switch of the Rules list. `flag` is read to draw the switch and `toggle` is handed to the
// click handler, so both have to name the same setting; otherwise a click would change a setting
// other than the one shown.
struct RuleCategory {
  const char* id;
  const char* label;
  const char* description;
  // A pointer to a member rather than a value, so that this constant table can be applied to
  // whichever Settings object is being drawn.
  bool autoclean::Settings::*flag;
  Toggle toggle;
};
constexpr RuleCategory RULE_CATEGORIES[] = {
    {"c-deps", "Dependencies", "node_modules, vendor, Pods and other installs", &autoclean::Settings::deps,
     toggle_deps},
    {"c-builds", "Build output", "target, build, .next, DerivedData, bin and obj",
     &autoclean::Settings::builds, toggle_builds},
    {"c-caches", "Project caches", "__pycache__, .gradle, .dart_tool and similar",
     &autoclean::Settings::caches, toggle_caches},
    {"c-inst", "Old installers", ".dmg, .pkg, .msi and .exe files in Downloads and Desktop",
     &autoclean::Settings::installers, toggle_installers},
};

constexpr const char* BACKGROUND_NOTES[] = {
    "Turning this on adds a task named \u201cVornacle Auto-clean\u201d to Windows Task Scheduler.",
    "It runs every day at 12:00 with the app closed. If the PC was off, it runs as soon as it's back on.",
    "Each run takes one quick scan, clears what matches your rules, then exits. Nothing stays running.",
    "To check or remove it by hand: open Task Scheduler \u2192 Task Scheduler Library \u2192 Vornacle "
    "Auto-clean.",
};

// However long the preview is, only this many of its items are listed.
constexpr std::size_t PREVIEW_ROWS = 8;
// About twelve kept-path rows; a longer list scrolls inside this height.
constexpr float KEPT_LIST_HEIGHT = 420;

gui::Div muted_line(std::string text, const Palette& p) {
  return std::move(div().padding_y(rem(0.75)).text_size(13).text_colour(p.muted).child(std::move(text)));
}

// `days` is the saved setting. The handler copies option.days instead of keeping the reference,
// because it runs on a later click, after this call has returned.
gui::Stateful render_days_option(const DayOption& option, Vornacle& view, std::uint64_t days,
                                 const Palette& p) {
  return std::move(
      choice("days", option.days, option.label, option.days == days, p)
          .on_click(update_view(view.weak(), [n = option.days](Vornacle& v, const gui::ClickEvent& e,
                                                               gui::Window& w) { on_days(v, n, e, w); })));
}

// All the categories share one handler, on_rule_toggle; the captured function pointer tells it
// which setting to flip. The id and the click listener sit on the div that switch_control turns
// into the switch.
gui::Div rule_toggle_row(const RuleCategory& rule, bool value, Vornacle& view, const Palette& p) {
  return std::move(
      labeled_row(p.muted, p.border, rule.label, std::string(rule.description))
          .child(settings_page::switch_control(
              div().id(rule.id).on_click(update_view(
                  view.weak(), [toggle = rule.toggle](Vornacle& v, const gui::ClickEvent& e,
                                                      gui::Window& w) { on_rule_toggle(v, toggle, e, w); })),
              value, p)));
}

// A chosen folder or a kept path, with its "Remove".
gui::Div path_row(const std::filesystem::path& path, std::string_view remove_id, std::size_t index,
                  Vornacle& view, const Palette& p) {
  auto remove = text_button(remove_id, index, p).text_colour(p.muted);
  // The id also selects the list: "rm-f" removes from the chosen folders, and anything else from
  // the kept paths. The handler gets only the index, so the caller has to pass the row's position
  // in that same list.
  if (remove_id == "rm-f") {
    remove.on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
      on_remove_folder(v, index, e, w);
    }));
  } else {
    remove.on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
      on_remove_kept_path(v, index, e, w);
    }));
  }
  // The path takes the free width from a zero basis and may shrink below its text width, so a long
  // path is cut short by truncate() rather than pushing "Remove" out of the row.
  return std::move(div()
                       .flex_row()
                       .items_center()
                       .gap(rem(1))
                       .padding_y(rem(0.5))
                       .border_b(1)
                       .border_colour(p.border)
                       .child(div()
                                  .flex_grow(1)
                                  .flex_shrink(1)
                                  .flex_basis(px(0))
                                  .min_w(px(0))
                                  .truncate()
                                  .font_family("Geist Mono")
                                  .text_size(12.5f)
                                  .child(display_text(view.home_relative_path(path))))
                       .child(std::move(remove)));
}

// The texts keep their full width through flex_shrink_0, with leader_line between them and the
// size at the end. display_text is applied to the title and subtitle, which come from the scanned
// item, but not to the texts made by idle_text and format_size.
gui::Div preview_row(const scanner::ScanItem& item, const Palette& p) {
  const ItemLabels labels = item_labels(item);
  return std::move(
      div()
          .flex_row()
          .items_end()
          .padding_y(px(7))
          .text_size(13.5f)
          .child(div().flex_shrink_0().font_weight(500).child(display_text(labels.title)))
          .child(div().flex_shrink_0().margin_left(rem(0.5)).text_colour(p.subtext).child(
              display_text(labels.subtitle)))
          .child(div().flex_shrink_0().margin_left(rem(0.5)).text_size(12.5f).text_colour(p.muted).child(
              idle_text(item.idle_days)))
          .child(leader_line(p))
          .child(div()
                     .flex_shrink_0()
                     .font_family("Geist Mono")
                     .text_size(12.5f)
                     .child(format_size(item.bytes))));
}

// The dash is a 6 by 1 box placed absolutely. relative() makes the row its origin, and the left
// padding keeps the text clear of it.
gui::Div render_note_line(const char* text, const Palette& p) {
  return std::move(div()
                       .relative()
                       .padding_left(rem(1))
                       .text_size(13.5f)
                       .text_colour(p.subtext)
                       .child(div().absolute().top(px(10)).left(px(2)).w(px(6)).h(px(1)).bg(p.muted))
                       .child(text));
}

// The click listener is on the whole card, not on the switch inside it, which only shows the
// state. The id "master" is also the scroll target of gallery screens, so renaming it here means
// changing it there.
gui::Stateful master_card(Vornacle& view, bool on, const Palette& p) {
  // The text may say that a switch is under way while the colour and the switch still follow `on`:
  // with "Turning on…" and `on` false, the line stays muted.
  const std::string status = schedule_status_text(view.auto_status, on);
  return std::move(
      div()
          .id("master")
          .margin_top(rem(0.75))
          .padding(rem(1))
          .flex_row()
          .items_center()
          .gap(rem(1))
          .rounded(12)
          .border(1)
          .border_colour(p.border_strong)
          .bg(p.panel)
          .cursor_pointer()
          .hover([&p](gui::HoverStyle s) { return s.bg(p.hover); })
          .on_click(update_view(view.weak(), [](Vornacle& v, const gui::ClickEvent& e,
                                                gui::Window& w) { on_auto_clean_switch(v, e, w); }))
          .child(div()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(px(0))
                     .min_w(px(0))
                     .flex_col()
                     .gap(px(2))
                     .child(div().flex_row().gap(rem(0.5)).items_center().child(
                         div().text_size(15).font_weight(500).child("Clean automatically")))
                     .child(div().text_size(13).text_colour(on ? p.green : p.muted).child(status)))
          .child(toggle_switch(on, p)));
}

// `busy` has to mean that view.auto_status holds a value, since it is dereferenced on that
// promise. A running job comes first, then the absence of a preview, then the totals. While the
// task is being switched, the status belongs to the master card, so this row keeps its usual text.
std::string preview_description(const Vornacle& view, bool busy, bool turning) {
  if (busy && !turning) return *view.auto_status;
  if (!view.preview) return "Nothing is removed by a preview";
  std::uint64_t bytes = 0;
  // Adds up every match, not just the rows listed below, so the total covers the items behind "and
  // N more" too. A preview that matched nothing reads "0 items" with a size of zero.
  for (const scanner::ScanItem& item : *view.preview) bytes += item.bytes;
  return std::to_string(view.preview->size()) + " items \u00b7 " + format_size(bytes);
}

}  // namespace

std::string schedule_status_text(const std::optional<std::string>& auto_status, bool on) {
  // Only a status that begins with "Turning" is about the schedule. Others, such as "Scanning…",
  // fall through, and the card goes on saying On or Off while a preview or run is in progress.
  if (auto_status && auto_status->starts_with("Turning")) return *auto_status;
  if (on) {
    return "On. Runs every day at " + std::string(autoclean::RUN_TIME) +
           " in the background, even with Vornacle closed.";
  }
  return "Off. Turn it on to clear unused folders on a schedule.";
}

namespace settings_page {

// Adds the section's blocks to `column` in page order, reading the state afresh on each call and
// keeping nothing between calls. Listeners reach the view through a weak reference, so they do not
// keep it alive.
void append_auto_clean(gui::Div& column, Vornacle& view, const autoclean::Settings& settings,
                       const Palette& p) {
  const auto weak = view.weak();
  // The task's known state wins over the saved flag, which only stands in until that state is
  // known. With auto_task false and settings.enabled true, the card shows Off.
  const bool on = view.auto_task.value_or(settings.enabled);
  // Any status text counts as busy, including that of a switch in progress, and disables Preview
  // and Run now.
  const bool busy = view.auto_status.has_value();
  // The && matters: the optional is dereferenced only when it holds a value.
  const bool turning = busy && view.auto_status->starts_with("Turning");

  column.child(section_heading(p, "Auto-clean"));
  column.child(master_card(view, on, p));

  column.child(subsection_heading("Rules", p));
  auto days = div().flex_row().gap(rem(1));
  for (const DayOption& option : DAY_OPTIONS) days.child(render_days_option(option, view, settings.days, p));
  column.child(labeled_row(p.muted, p.border, "Clear items unused for",
                           std::string("Counted from the last change to the project itself"))
                   .child(std::move(days)));
  auto rules = div().flex_col();
  // settings.*rule.flag reads the field that the row's pointer names; for "c-deps" that is
  // settings.deps.
  for (const RuleCategory& rule : RULE_CATEGORIES)
    rules.child(rule_toggle_row(rule, settings.*rule.flag, view, p));
  column.child(std::move(rules));
  // Ids and handlers are paired by position, the bin first and permanent second, so swapping one
  // pair without the other would cross the two choices. This is the setting for automatic runs;
  // the Clear button has its own in the general sections.
  column.child(
      labeled_row(p.muted, p.border, "Send to",
                  std::string("Folders marked \u201ccheck before clearing\u201d are never auto-cleared"))
          .child(bin_or_permanent({"a-trash", "a-perm"}, settings.permanent,
                                  {on_auto_trash_mode, on_auto_permanent_mode}, view, p)));

  column.child(subsection_heading("Where", p));
  // An empty list means no restriction, not that there is nowhere to look.
  const std::string look_in = settings.folders.empty()
                                  ? std::string("Every drive, including external ones")
                                  : std::to_string(settings.folders.size()) + " chosen folders";
  column.child(labeled_row(p.muted, p.border, "Look in", look_in)
                   .child(button("add-folder", "Add folder\u2026", false, true, p)
                              .on_click(update_view(weak, [](Vornacle& v, const gui::ClickEvent& e,
                                                             gui::Window& w) { on_add_folder(v, e, w); }))));
  // The index passed on is the position in settings.folders, as path_row's "rm-f" handler
  // requires.
  for (std::size_t i = 0; i < settings.folders.size(); ++i)
    column.child(path_row(settings.folders[i], "rm-f", i, view, p));

  column.child(subsection_heading("Never clean", p));
  if (settings.keep.empty()) {
    column.child(muted_line(
        "Nothing protected yet. Pick an item in the list and press Ctrl K to keep its project.", p));
  }
  if (!settings.keep.empty()) {
    // A list of thousands of kept paths builds and draws only the rows in view: a list of its own,
    // as tall as its rows up to KEPT_LIST_HEIGHT, that scrolls inside the page beyond that.
    column.child(gui::uniform_list("kept", settings.keep.size(),
                                   [weak, p](std::size_t first, std::size_t last, gui::Window&) {
                                     // Stays empty when the view is gone, so the list then draws
                                     // nothing.
                                     std::vector<gui::AnyElement> rows;
                                     // The callback may run after append_auto_clean has returned.
                                     // It therefore captures a weak reference and its own copy of
                                     // the palette, and locks the view for as long as the rows are
                                     // being built.
                                     const auto v = weak.lock();
                                     if (!v) return rows;
                                     // The row count was fixed when the list was made, but the
                                     // paths are read from the view now, so both ends are checked.
                                     // If 10 rows were announced and 9 paths remain, a range up to
                                     // 10 stops at 9.
                                     for (std::size_t i = first; i < last && i < v->settings.keep.size(); ++i)
                                       rows.emplace_back(path_row(v->settings.keep[i], "rm-k", i, *v, p));
                                     return rows;
                                   })
                     .track_scroll(view.kept_scroll)
                     .flex_shrink_0()
                     .max_h(px(KEPT_LIST_HEIGHT)));
  }

  column.child(subsection_heading("Preview", p));
  auto preview_button = button("preview", "Preview", false, !busy, p);
  auto run_button = button("run-now", "Run now", true, !busy, p);
  // While busy, the buttons get no listener at all besides their disabled look, so no click here
  // can start a second job on top of the running one.
  if (!busy) {
    preview_button.on_click(update_view(
        weak, [](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) { on_preview(v, e, w); }));
    run_button.on_click(update_view(
        weak, [](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) { on_run_now(v, e, w); }));
  }
  column.child(labeled_row(p.muted, p.border, "What your rules match right now",
                           preview_description(view, busy, turning))
                   .child(div()
                              .flex_row()
                              .flex_shrink_0()
                              .gap(rem(0.5))
                              .child(std::move(preview_button))
                              .child(std::move(run_button))));
  // Tells "no preview yet" from "a preview without matches": in the second case the block is
  // entered but adds no rows, and the description above carries the zero.
  if (view.preview) {
    const std::vector<scanner::ScanItem>& items = *view.preview;
    for (std::size_t i = 0; i < items.size() && i < PREVIEW_ROWS; ++i) column.child(preview_row(items[i], p));
    // Nine items give eight rows and "and 1 more"; exactly eight give no extra line. The check
    // also keeps the unsigned subtraction from going below zero.
    if (items.size() > PREVIEW_ROWS) {
      column.child(div().padding_y(rem(0.25)).text_size(12.5f).text_colour(p.muted).child(
          "and " + std::to_string(items.size() - PREVIEW_ROWS) + " more"));
    }
  }

  column.child(subsection_heading("How it runs in the background", p));
  auto notes = div().flex_col().padding_top(rem(0.75)).gap(rem(0.5));
  // The notes are fixed texts, shown whether the task is on or off.
  for (const char* note : BACKGROUND_NOTES) notes.child(render_note_line(note, p));
  column.child(std::move(notes));
}

}  // namespace settings_page

}  // namespace vornacle::ui
