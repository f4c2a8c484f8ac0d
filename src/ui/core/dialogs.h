#pragma once
// The platform's prompt, folder picker and file-manager calls, as the main view reaches them. They are
// the desktop services of the window's framework; the window's tests put stand-ins in their place.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/services.h"
#include "gui/window.h"

namespace vornacle::ui {

struct Dialogs {
  using Answer = std::function<void(std::optional<std::size_t>)>;
  using Picked = std::function<void(std::vector<std::filesystem::path>)>;

  // A modal button prompt over the window; the answer (the button's index) comes later.
  std::function<void(gui::Window*, gui::PromptLevel, const std::string&, const std::string&,
                     const gui::PromptButtons&, Answer)>
      prompt = gui::prompt;
  // The folder picker (several folders, confirm button "Choose"); an empty list when cancelled.
  std::function<void(gui::Window*, const std::filesystem::path&, Picked)> pick_folders = gui::pick_folders;
  // Shows a path selected in the file manager.
  std::function<void(const std::filesystem::path&)> reveal_path = gui::reveal_path;
  // Opens an address in the user's browser.
  std::function<bool(const std::string&)> open_url = gui::open_url;
};

// The dialogs of this process; used on the UI thread only.
[[nodiscard]] Dialogs& dialogs();

}  // namespace vornacle::ui
