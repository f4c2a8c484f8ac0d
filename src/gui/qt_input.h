#pragma once
// Inside the framework: Qt's keyboard modifiers and mouse buttons in the framework's terms, and the
// framework's cursors in Qt's, for the keys and the surfaces' input.
#include <Qt>

#include "gui/element.h"
#include "gui/style.h"

namespace vornacle::gui {

[[nodiscard]] Modifiers modifiers_from_qt(Qt::KeyboardModifiers m);
[[nodiscard]] Qt::CursorShape qt_cursor(Cursor c);
[[nodiscard]] MouseButton button_from_qt(Qt::MouseButton b);

}  // namespace vornacle::gui
