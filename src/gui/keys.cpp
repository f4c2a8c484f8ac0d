/*
 * Turns Qt key presses into events with lower-case key names, and shortcut text such as "ctrl-c"
 * into keystrokes to match against them. Matching compares names as plain strings, so a shortcut
 * must spell a key just as the event conversion does: "pageup", not "page-up".
 */
#include "gui/keys.h"

#include <QString>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "gui/qt_input.h"

namespace vornacle::gui {

namespace {

struct NamedKey {
  int key;
  const char* name;
};

// Keys that have a name rather than a character.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Return, "enter"},  {Qt::Key_Enter, "enter"},   {Qt::Key_Escape, "escape"},
    {Qt::Key_Tab, "tab"},       {Qt::Key_Backtab, "tab"},   {Qt::Key_Backspace, "backspace"},
    {Qt::Key_Delete, "delete"}, {Qt::Key_Up, "up"},         {Qt::Key_Down, "down"},
    {Qt::Key_Left, "left"},     {Qt::Key_Right, "right"},   {Qt::Key_Home, "home"},
    {Qt::Key_End, "end"},       {Qt::Key_PageUp, "pageup"}, {Qt::Key_PageDown, "pagedown"},
    {Qt::Key_Space, "space"},   {Qt::Key_Insert, "insert"},
};

}  // namespace

// Gives nothing for a modifier or lock key pressed by itself. The key name ignores case while the
// text keeps it: Shift+A gives key "a" with shift set and text "A".
std::optional<KeyEvent> key_event_from_qt(const QKeyEvent& event) {
  const int key = event.key();
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_unknown:
      return std::nullopt;
    default:
      break;
  }
  KeyEvent out;
  out.modifiers = modifiers_from_qt(event.modifiers());
  out.repeat = event.isAutoRepeat();
  // Qt reports Shift+Tab as Key_Backtab; naming it "tab" lets "shift-tab" match.
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) out.key = k.name;
  }
  if (out.key.empty() && key >= Qt::Key_F1 && key <= Qt::Key_F12)
    out.key = "f" + std::to_string(key - Qt::Key_F1 + 1);
  if (out.key.empty()) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      out.key = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    } else if (key > 0 && key < 0x110000) {
      // The key is a Unicode code point here. Qt's special keys lie above that range, so one
      // without a name, such as F13, leaves the key empty.
      const auto code = static_cast<char32_t>(key);
      out.key = QString::fromUcs4(&code, 1).toLower().toStdString();
    }
  }
  // Printable text only: nothing typed under Ctrl, Alt or the Windows key, and no control characters.
  if (!out.modifiers.control && !out.modifiers.alt && !out.modifiers.platform) {
    const QString text = event.text();
    bool printable = !text.isEmpty();
    // One unprintable character drops the whole text, so Enter's carriage return is not passed on
    // as typing.
    for (QChar c : text) printable = printable && c.isPrint();
    if (printable) out.text = text.toStdString();
  }
  return out;
}

// Reads modifiers up to the last part, which is the key: "Ctrl-Shift-P" gives control, shift and
// "p". An unknown modifier rejects the whole text.
std::optional<Keystroke> Keystroke::parse(std::string_view text) {
  Keystroke k;
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = lower.find('-', start);
    // A trailing "-" is the minus key itself ("ctrl--").
    if (dash == std::string::npos || dash + 1 == lower.size()) {
      k.key = lower.substr(start);
      break;
    }
    const std::string part = lower.substr(start, dash - start);
    if (part == "ctrl" || part == "control") {
      k.modifiers.control = true;
    } else if (part == "alt") {
      k.modifiers.alt = true;
    } else if (part == "shift") {
      k.modifiers.shift = true;
    } else if (part == "cmd" || part == "super" || part == "win" || part == "meta") {
      k.modifiers.platform = true;
    } else {
      return std::nullopt;
    }
    start = dash + 1;
  }
  // Only empty input ends up here without a key.
  if (k.key.empty()) return std::nullopt;
  return k;
}

bool Keystroke::matches(const KeyEvent& e) const {
  if (e.key != key) return false;
  // Alt and Shift must agree exactly, so "ctrl-p" does not match Ctrl+Shift+P.
  if (e.modifiers.alt != modifiers.alt || e.modifiers.shift != modifiers.shift) return false;
  if (modifiers.control) return e.modifiers.secondary();
  if (modifiers.platform) return e.modifiers.platform && !e.modifiers.control;
  // A plain key must not fire while Ctrl or the platform key is held.
  return !e.modifiers.control && !e.modifiers.platform;
}

}  // namespace vornacle::gui
