#pragma once
// What the drawing tests share: a main view in a chosen state, drawn into a headless window, and the
// texts of the elements they look at.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/window.h"
#include "platform/text.h"
#include "scanner/scan_item.h"
#include "support/frame_check.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui::drawing {

// A found item with the fields the drawing reads.
inline scanner::ScanItem item(std::filesystem::path path, std::uint64_t bytes,
                              scanner::ItemKind kind = scanner::ItemKind::Deps, bool suggested = false,
                              bool review = false) {
  scanner::ScanItem i;
  i.path = std::move(path);
  i.label = platform::path_text(i.path.filename());
  i.ecosystem = "Node.js";
  i.bytes = bytes;
  i.kind = kind;
  i.suggested = suggested;
  i.review = review;
  return i;
}

// A main view without tick or jobs, light, in a 1200 x 800 window that draws it.
struct DrawnView {
  std::shared_ptr<Vornacle> view = std::make_shared<Vornacle>();
  gui::Window window{{1200, 800}};

  DrawnView() {
    view->settings.mode = "light";
    window.set_root_view(view);
  }
  void add(scanner::ScanItem i, bool selected = false) { view->results.push_back({std::move(i), selected}); }
  // Draws a frame, fails the test when it repeats an id, and gives its tree.
  const gui::Node& frame() {
    gui::test_support::layout_checked_frame(window);
    return *window.root();
  }
};

// Every text run inside `node`, in tree order, joined by `separator` ("|" tells the runs apart; " "
// reads a paragraph broken into lines as one sentence).
inline std::string texts(const gui::Node& node, char separator = '|') {
  std::string out;
  auto walk = [&out, separator](const gui::Node& n, const auto& self) -> void {
    if (n.kind == gui::NodeKind::Text) {
      if (!out.empty()) out += separator;
      out += n.text;
    }
    for (const auto& c : n.children) self(*c, self);
  };
  walk(node, walk);
  return out;
}

// The texts of the element with `id` in the last frame, or nothing when it is not drawn.
inline std::optional<std::string> texts_of(const gui::Window& window, const gui::ElementId& id) {
  const gui::Node* n = window.find(id);
  if (n == nullptr) return std::nullopt;
  return texts(*n);
}

}  // namespace vornacle::ui::drawing
