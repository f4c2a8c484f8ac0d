#pragma once
// Where a new window opens: its first size and position on a screen that may be smaller than the size
// the window asks for. Pure geometry, in the screen's device-independent pixels.
#include <optional>

#include "gui/style.h"

namespace vornacle::gui {

// The frame the system draws around a window's client area (title bar above, borders around).
using FrameMargins = Edges<float>;

struct Placement {
  Size size;                            // the client area
  std::optional<Size> minimum;          // the minimum size to set, lowered to what the screen holds
  std::optional<Point> frame_position;  // the frame's top-left corner; none leaves it to the system
};

// The client size is the wanted one, clamped so that the window with its frame fits the available
// area (the screen without its task bar), and never below the minimum where the area holds that. A
// centred window is centred in the area; a window larger than the area even at its minimum keeps its
// frame's top-left corner (and so its title bar) on the screen. An empty area changes nothing.
[[nodiscard]] Placement place_window(Size wanted, std::optional<Size> minimum, bool centred, Rect available,
                                     FrameMargins frame);

}  // namespace vornacle::gui
