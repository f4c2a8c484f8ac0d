/*
 * Takes the frame's margins off the available area, clamps the wanted size to what remains, raises
 * it to the lowered minimum, and centres the window by that final outer size.
 */
#include "gui/placement.h"

#include <algorithm>

namespace vornacle::gui {

Placement place_window(Size wanted, std::optional<Size> minimum, bool centred, Rect available,
                       FrameMargins frame) {
  Placement placement{wanted, minimum, std::nullopt};
  if (available.width <= 0 || available.height <= 0) return placement;
  const Size room{std::max(0.0f, available.width - frame.left - frame.right),
                  std::max(0.0f, available.height - frame.top - frame.bottom)};
  placement.size = {std::min(wanted.width, room.width), std::min(wanted.height, room.height)};
  if (minimum) {
    // A minimum the screen cannot hold would push the frame off it again.
    placement.minimum = Size{std::min(minimum->width, room.width), std::min(minimum->height, room.height)};
    // Cannot exceed `room` again, since the minimum was capped to it just above.
    placement.size = {std::max(placement.size.width, placement.minimum->width),
                      std::max(placement.size.height, placement.minimum->height)};
  }
  if (centred) {
    const float outer_width = placement.size.width + frame.left + frame.right;
    const float outer_height = placement.size.height + frame.top + frame.bottom;
    // An area 1000 wide at x = 100 and an outer width of 600 give 100 + 200 = 300; an outer width
    // over 1000 gives 100.
    placement.frame_position = Point{available.x + std::max(0.0f, (available.width - outer_width) / 2),
                                     available.y + std::max(0.0f, (available.height - outer_height) / 2)};
  }
  return placement;
}

}  // namespace vornacle::gui
