#pragma once
// What the gallery program and the benchmark share: a QApplication that runs without a display.
#include <QApplication>
#include <cstdio>
#include <string>

#include "gui/text.h"

namespace vornacle::gui::gallery {

inline void prepare_headless() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

inline void load_fonts() {
  const std::string failed = load_embedded_fonts();
  if (!failed.empty()) std::fprintf(stderr, "could not load bundled fonts: %s\n", failed.c_str());
}

}  // namespace vornacle::gui::gallery
