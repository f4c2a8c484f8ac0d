#pragma once
// The building blocks every surface of the window is made of: one button shape, one key-cap shape, one
// heading face, one settings-row layout, one switch and one checkbox. Each takes its content first and
// the palette last, returns a finished element and attaches no listeners: the caller adds the id (where
// the builder takes none), the click listener and any single style override.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/element.h"
#include "gui/image.h"
#include "ui/window/palette.h"

namespace vornacle::ui {

// A push button, 34 px high: primary (filled with `text`) or secondary (outlined). A disabled button is
// drawn at 40% opacity without a hover look.
[[nodiscard]] gui::Stateful button(std::string_view id, std::string label, bool primary, bool enabled,
                                   const Palette& p);

// A link-like text button, underlined under the pointer; it inherits its text size.
[[nodiscard]] gui::Stateful text_button(std::string_view id, std::string label, const Palette& p);
// The indexed form of a list's rows: ((name, index), "Remove").
[[nodiscard]] gui::Stateful text_button(std::string_view name, std::size_t index, const Palette& p);

// One option of a row of exclusive options.
[[nodiscard]] gui::Stateful choice(std::string_view id, std::string label, bool selected, const Palette& p);
// The indexed form, for options that carry a number: (("days", 30), "1 month").
[[nodiscard]] gui::Stateful choice(std::string_view name, std::size_t index, std::string label, bool selected,
                                   const Palette& p);

// A keyboard key cap in Geist Mono.
[[nodiscard]] gui::Div key_cap(std::string key, const Palette& p);

// A serif heading at `size` px.
[[nodiscard]] gui::Div heading(std::string text, float size, const Palette& p);

// The dashed filler between a label and its value.
[[nodiscard]] gui::Div leader_line(const Palette& p);

// "label ······ value", neither end shrinking.
[[nodiscard]] gui::Div detail_row(std::string label, std::string value, const Palette& p);
[[nodiscard]] gui::Div detail_row(std::string label, gui::AnyElement value, const Palette& p);
[[nodiscard]] inline gui::Div detail_row(std::string label, const char* value, const Palette& p) {
  return detail_row(std::move(label), std::string(value), p);
}

// An on/off switch, 34 x 20 px; callers put it in a clickable element that carries the id.
[[nodiscard]] gui::Div toggle_switch(bool on, const Palette& p);

// Checkbox states: none, all, some.
enum class CheckState : std::uint8_t { None = 0, All = 1, Some = 2 };
// A tri-state checkbox, 15 x 15 px.
[[nodiscard]] gui::Div checkbox(CheckState state, const Palette& p);

// A small upper-case heading followed by a rule to the end of the row.
[[nodiscard]] gui::Div subsection_heading(std::string_view text, const Palette& p);

// A settings row: title and optional description on the left; the caller appends the control.
[[nodiscard]] gui::Div setting_row(std::string title, std::optional<std::string> description,
                                   const Palette& p);

// The product's logo, decoded once and shared by every use.
[[nodiscard]] const std::shared_ptr<const gui::Image>& logo_image();

}  // namespace vornacle::ui
