#pragma once
// Keys: the key event of a Qt key press in the framework's names, and the keystrokes ("ctrl-q") that key
// bindings match against such events.
#include <QKeyEvent>
#include <optional>
#include <string>
#include <string_view>

#include "gui/element.h"

namespace vornacle::gui {

// A parsed keystroke such as "ctrl-q" or "shift-alt-f4". "ctrl" matches the Control key or the Windows
// key; "cmd", "super" and "win" name the Windows key alone.
struct Keystroke {
  Modifiers modifiers;
  std::string key;

  [[nodiscard]] static std::optional<Keystroke> parse(std::string_view text);
  [[nodiscard]] bool matches(const KeyEvent& event) const;
};

// The key event of a Qt key press: the key's name, the text it types, and the modifiers; nothing for a
// press of a modifier key alone.
[[nodiscard]] std::optional<KeyEvent> key_event_from_qt(const QKeyEvent& event);

}  // namespace vornacle::gui
