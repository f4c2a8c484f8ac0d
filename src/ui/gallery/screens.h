#pragma once
// The main window's screens in fixed states, drawn through the real render of the main view: for the
// ui gallery program (one PNG per screen), the picture test and the frame benchmark.
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gui/window.h"
#include "scanner/scan_item.h"
#include "ui/core/model/chip.h"
#include "ui/core/model/list_model.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui::gallery {

// The screens, in the order the gallery writes them: "welcome", "scanning", "results", ...
[[nodiscard]] const std::vector<std::string_view>& screen_names();

// A profile folder in a temporary folder with the project folders the screens show, so that the
// details pane finds them on disk. The drawing shows paths relative to it, so pictures do not depend
// on where it lies.
class Fixture {
 public:
  Fixture();
  [[nodiscard]] const std::filesystem::path& home() const { return home_; }

 private:
  QTemporaryDir dir_;
  std::filesystem::path home_;
};

// A project item under `home` ("code/<project>/<folder>") as the walk makes it: the rule for `folder`
// in a project of `ecosystem`, its age and size, and whether its repository has uncommitted changes.
[[nodiscard]] scanner::ScanItem project_item(const std::filesystem::path& home, std::string_view project,
                                             std::string_view folder, std::string_view ecosystem,
                                             std::uint64_t bytes, std::optional<std::uint64_t> idle,
                                             bool uncommitted = false);

// A main view (no tick, no jobs) in the state of screen `name`, themed light or dark.
[[nodiscard]] std::shared_ptr<Vornacle> screen_view(std::string_view name, bool dark, const Fixture& fixture);

// A main view with `count` results spread over every group, as after a large scan.
[[nodiscard]] std::shared_ptr<Vornacle> results_view(std::size_t count, bool dark, const Fixture& fixture);

// Screen `name` at 1200 x 800 logical pixels, drawn at `scale` device pixels per logical pixel.
[[nodiscard]] QImage render_screen(std::string_view name, bool dark, const Fixture& fixture, float scale = 1);

// The building blocks on one sheet (buttons in every state, key caps, switches, checkboxes, headings,
// settings and detail rows), 1200 x 800, with the pointer over the enabled secondary button.
[[nodiscard]] QImage render_blocks(bool dark, float scale = 1);

}  // namespace vornacle::ui::gallery
