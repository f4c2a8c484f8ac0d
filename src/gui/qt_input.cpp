/*
 * Stateless translations between Qt's input values and the framework's, where a value without a
 * counterpart is dropped or falls back to a default.
 */
#include "gui/qt_input.h"

namespace vornacle::gui {

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m) {
  Modifiers out;
  out.control = m.testFlag(Qt::ControlModifier);
  out.alt = m.testFlag(Qt::AltModifier);
  out.shift = m.testFlag(Qt::ShiftModifier);
  // On macOS Qt by default reports Command as ControlModifier, which leaves this one for the
  // Control key.
  out.platform = m.testFlag(Qt::MetaModifier);
  return out;
}

Qt::CursorShape qt_cursor(Cursor c) {
  switch (c) {
    case Cursor::PointingHand:
      return Qt::PointingHandCursor;
    case Cursor::IBeam:
      return Qt::IBeamCursor;
    case Cursor::Default:
      break;
  }
  return Qt::ArrowCursor;
}

MouseButton button_from_qt(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    // NoButton and the extra buttons end up here too.
    default:
      return MouseButton::Left;
  }
}

}  // namespace vornacle::gui
