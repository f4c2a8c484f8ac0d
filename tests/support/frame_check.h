#pragma once
// The check that the window's tests make on every frame their helpers draw: no id path twice. Scroll
// positions, focus and hover are kept by id path, so two elements with one path would share them; the
// framework's own assertion is gone from the builds the tests run in, so the tests say it themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/window.h"

namespace vornacle::gui::test_support {

// Fails the running test when the window's last frame repeated an id, naming the repeated id paths.
inline void expect_unique_ids(const Window& window) {
  const std::vector<std::string>& repeated = window.duplicate_ids();
  if (repeated.empty()) return;
  std::string paths;
  for (const std::string& path : repeated) paths += (paths.empty() ? "" : ", ") + path;
  ADD_FAILURE() << "the frame repeats the id " << paths;
}

// Builds and lays out a frame, then checks its ids.
inline void layout_checked_frame(Window& window) {
  window.layout_frame();
  expect_unique_ids(window);
}

}  // namespace vornacle::gui::test_support
