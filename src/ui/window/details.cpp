// The details pane beside the results list: where the focused item lives, what it is, why it is or is
// not pre-selected, how it comes back after clearing, and the actions with their shortcuts.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "gui/text.h"
#include "platform/text.h"
#include "scanner/clear.h"
#include "scanner/format.h"
#include "ui/core/handlers.h"
#include "ui/window/blocks.h"
#include "ui/window/draw.h"
#include "ui/window/texts.h"

namespace vornacle::ui {

using gui::div;
using gui::HoverStyle;
using gui::px;
using gui::rem;
using scanner::ItemKind;

namespace {

struct HintRow {
  std::string_view label;
  std::string_view text;
};

// Project folders whose way back does not depend on the ecosystem.
constexpr std::array<HintRow, 21> FOLDER_HINTS = {{
    {"bin", "dotnet build"},
    {"obj", "dotnet build"},
    {"venv", "python -m venv"},
    {".venv", "python -m venv"},
    {"Pods", "pod install"},
    {"Temp", "reopen in Unity"},
    {"Library", "reopen in Unity"},
    {"Saved", "reopen in Unreal"},
    {"Intermediate", "reopen in Unreal"},
    {"DerivedDataCache", "reopen in Unreal"},
    {".next", "next build"},
    {".nuxt", "nuxt build"},
    {".build", "build in Xcode"},
    {"DerivedData", "build in Xcode"},
    {"vendor", "composer install"},
    {".gradle", "gradle build"},
    {".dart_tool", "flutter pub get"},
    {"__pycache__", "automatic"},
    {".mypy_cache", "automatic"},
    {".pytest_cache", "automatic"},
    {"node_modules", "npm install"},
}};

bool is_javascript(std::string_view ecosystem) {
  return ecosystem.find("JS") != std::string_view::npos || ecosystem.find("Node") != std::string_view::npos;
}

// The drive an item lies on: the listed drive with the longest mount path that holds it (on equal
// length the later one).
const scanner::Drive* drive_of(const std::vector<scanner::Drive>& drives, const std::filesystem::path& path) {
  const scanner::Drive* best = nullptr;
  std::size_t best_length = 0;
  for (const scanner::Drive& drive : drives) {
    if (!platform::is_under(path, drive.mount)) continue;
    const std::size_t length = drive.mount.native().size();
    if (best == nullptr || length >= best_length) {
      best = &drive;
      best_length = length;
    }
  }
  return best;
}

// The pane's width, and the width of its lines: the pane less its padding on either side.
constexpr float PANE_WIDTH = 400;
constexpr float PANE_PADDING_X = 32;  // 2 rem
constexpr float LINE_WIDTH = PANE_WIDTH - 2 * PANE_PADDING_X;
// The shortest leader that still reads as a dashed line (a few dashes, not two dots), with its margins.
constexpr float SHORTEST_LEADER = 24 + 2 * 8;

// The pane's own box: a fixed-width column beside the list.
gui::Div pane_frame() {
  return std::move(div()
                       .w(px(PANE_WIDTH))
                       .flex_shrink_0()
                       .padding_x(px(PANE_PADDING_X))
                       .padding_y(rem(1.5))
                       .flex_col()
                       .min_h(px(0)));
}

gui::AnyElement empty_state(const Palette& p) {
  return pane_frame()
      .child(heading("Nothing picked", 24, p))
      .child(div().margin_top(rem(0.5)).text_colour(p.muted).child(
          "Move through the list with the arrow keys to see details here."));
}

gui::AnyElement note(std::string text, gui::Hsla colour) {
  return div().text_size(13).margin_bottom(rem(0.75)).text_colour(colour).child(std::move(text));
}

gui::AnyElement mono(std::string text) {
  return div().font_family("Geist Mono").text_size(12.5f).child(std::move(text));
}

enum class Face : std::uint8_t { Plain, Mono };

// A detail line of the pane: label, leader and value on one line when they fit at the leader's
// shortest; otherwise the label on a line of its own and the value under it at the pane's full width,
// so a long value (a cleanup command, a long hint) reads as one piece instead of wrapping in a narrow
// column beside a leader squeezed to a couple of dots.
gui::AnyElement detail_line(std::string label, std::string value, Face face, const Palette& p) {
  constexpr float LABEL_SIZE = 13.5f;
  gui::ResolvedText label_style;
  label_style.size = LABEL_SIZE;
  gui::ResolvedText value_style;
  value_style.size = LABEL_SIZE;
  if (face == Face::Mono) {
    value_style.family = "Geist Mono";
    value_style.size = 12.5f;
  }
  const float one_line = gui::measure_text(label_style, label).max_content + SHORTEST_LEADER +
                         gui::measure_text(value_style, value).max_content;
  gui::AnyElement shown = face == Face::Mono ? mono(std::move(value)) : gui::AnyElement(std::move(value));
  if (one_line <= LINE_WIDTH) return detail_row(std::move(label), std::move(shown), p);
  return div()
      .flex_col()
      .gap(px(3))
      .padding_y(px(5))
      .text_size(LABEL_SIZE)
      .child(div().text_colour(p.muted).child(std::move(label)))
      .child(div().min_w(px(0)).child(std::move(shown)));
}

}  // namespace

std::string rebuild_hint(const scanner::ScanItem& item) {
  switch (item.kind) {
    case ItemKind::Global:
      return "refills on next install";
    case ItemKind::Installer:
      return "download it again";
    case ItemKind::Docker:
      return "pulled or built again when needed";
    case ItemKind::Emulator:
      return "create it again when needed";
    case ItemKind::Toolchain:
      return "install that version again";
    case ItemKind::Deps:
    case ItemKind::Build:
    case ItemKind::Cache:
      break;
  }
  const std::string_view label = item.label;
  if (label == "dist") return is_javascript(item.ecosystem) ? "npm run build" : "rebuild the project";
  if (label == "build") return is_javascript(item.ecosystem) ? "npm run build" : "gradle build";
  if (label == "target") return item.ecosystem == "Rust" ? "cargo build" : "mvn package";
  for (const HintRow& row : FOLDER_HINTS) {
    if (label == row.label) return std::string(row.text);
  }
  return "rebuild the project";
}

gui::Stateful action_row(std::string_view id, std::string label, const std::vector<std::string>& keys,
                         const Palette& p) {
  auto row = div()
                 .id(id)
                 .flex_row()
                 .items_center()
                 .gap(rem(0.25))
                 .padding_y(px(5))
                 .padding_x(rem(0.5))
                 .margin_x(px(-8))
                 .rounded(6)
                 .cursor_pointer()
                 .hover([&p](HoverStyle s) { return s.bg(p.hover); })
                 .child(div().flex_1().child(std::move(label)));
  for (const std::string& key : keys) row.child(key_cap(key, p));
  return row;
}

gui::AnyElement render_details(Vornacle& view, const Palette& p) {
  if (!view.focused || *view.focused >= view.results.size()) return empty_state(p);
  const std::size_t index = *view.focused;
  const ResultRow& result = view.results[index];
  const scanner::ScanItem& item = result.item;
  ItemLabels labels = item_labels(item);
  const bool kept = is_kept(view, item.path);
  std::error_code error;
  const bool present = std::filesystem::exists(item.path, error) && !error;
  const std::optional<std::string> command = scanner::command_text(item);
  std::string location = "managed by the tool";
  if (present) location = item.path.has_parent_path() ? view.home_relative_path(item.path.parent_path()) : "";

  // A name longer than the pane ends with an ellipsis on its line instead of running under its edge.
  auto title = div().margin_top(rem(0.25)).flex_row().flex_wrap().gap_x(rem(0.5)).child(
      heading(display_text(std::move(labels.title)), 30, p).min_w(px(0)).truncate());
  if (!labels.subtitle.empty()) {
    title.child(heading("/ " + display_text(std::move(labels.subtitle)), 30, p)
                    .min_w(px(0))
                    .truncate()
                    .text_colour(p.muted));
  }

  // What the item is takes the free height and gives way first in a short window; the actions stay.
  auto info =
      div()
          .flex_1()
          .min_h(px(0))
          .overflow_hidden()
          .flex_col()
          // A long path loses its middle: the project's own folder at its end is what
          // tells the user where the item lies.
          .child(div()
                     .flex_row()
                     .text_size(12.5f)
                     .text_colour(p.muted)
                     .child(div().flex_shrink_0().child(std::string(item.ecosystem) + " \u00b7 "))
                     .child(div().min_w(px(0)).truncate_path().child(display_text(std::move(location)))))
          .child(std::move(title))
          .child(div()
                     .font_family("Geist Mono")
                     .text_size(26)
                     .margin_top(rem(0.75))
                     .margin_bottom(rem(1))
                     .child(format_size(item.bytes)));
  if (item.suggested) {
    info.child(note("Suggested \u00b7 " + item.reason, p.green));
  } else if (item.review) {
    constexpr std::string_view REVIEW = "Review: ";
    const bool own_reason =
        scanner::is_shared_kind(item.kind) && std::string_view(item.reason).starts_with(REVIEW);
    info.child(note(own_reason ? "Check before clearing: " + item.reason.substr(REVIEW.size()) + "."
                               : std::string("Check before clearing: this can hold things you made."),
                    p.yellow));
  }
  if (item.uncommitted) {
    info.child(note("This repo has uncommitted changes, so it isn't pre-selected or auto-cleaned.", p.muted));
  }
  if (item.idle_days) info.child(detail_line("Last change", idle_text(item.idle_days), Face::Plain, p));
  info.child(detail_line("Comes back with", rebuild_hint(item), Face::Mono, p));
  if (command) {
    info.child(detail_line("Cleared with", *command, Face::Mono, p));
    info.child(div().margin_top(rem(0.25)).text_size(12.5f).text_colour(p.muted).child(
        "Runs the tool's own cleanup, so it can't be restored from the Recycle Bin."));
  }
  if (present) {
    const scanner::Drive* drive = drive_of(view.drives, item.path);
    info.child(detail_line(
        "Drive", drive ? display_text(platform::path_text(drive->mount) + " " + drive->label) : std::string(),
        Face::Plain, p));
  }

  auto actions = div().flex_col().text_size(13.5f).child(
      action_row("a-sel", result.selected ? "Deselect" : "Select", {"Space"}, p)
          .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
            on_details_select(v, index, e, w);
          })));
  actions.child(
      action_row("a-keep", kept ? "Stop keeping this project" : "Keep this project", {"Ctrl", "K"}, p)
          .on_click(update_view(view.weak(), [index](Vornacle& v, const gui::ClickEvent& e, gui::Window& w) {
            on_details_keep(v, index, e, w);
          })));
  if (present) {
    actions.child(action_row("a-reveal", "Reveal in Explorer", {"Ctrl", "R"}, p)
                      .on_click([path = item.path](const gui::ClickEvent& e, gui::Window& w) {
                        on_details_reveal(path, e, w);
                      }));
  }
  return pane_frame().child(std::move(info)).child(std::move(actions.flex_shrink_0()));
}

}  // namespace vornacle::ui
