#pragma once
// What the settings page's tests share: the main window with its settings page open, driven through
// the page's element ids (scrolling each control into view first, as a user would), and the files it
// saves.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/draw_support.h"
#include "support/event_loop.h"
#include "support/main_view.h"

namespace vornacle::ui::test {

class SettingsPage : public MainView {
 protected:
  // Opens the main window and its settings page.
  void open_settings() {
    open();
    ASSERT_TRUE(click("settings-link"));
    ASSERT_TRUE(shown("auto-scroll"));
  }

  // Scrolls the page until the control shows, then clicks it; false when it is not drawn.
  bool click_on_page(const gui::ElementId& id) {
    frame();
    const auto page = window->bounds_of("auto-scroll");
    const auto target = window->bounds_of(id);
    if (!page || !target) return false;
    if (target->y < page->y || target->y + target->height > page->y + page->height) {
      window->scroll_wheel({page->x + page->width / 2, page->y + page->height / 2},
                           target->y - page->y - 200);
    }
    return click(id);
  }

  // Every text of the page in the last frame, runs joined by "|".
  [[nodiscard]] std::string page_text() const {
    frame();
    return drawing::texts_of(*window, "auto-scroll").value_or("");
  }

  [[nodiscard]] std::filesystem::path settings_file() const { return data_file("auto.json"); }
  [[nodiscard]] std::string saved_text() const {
    std::ifstream in(settings_file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write_settings_file(const std::string& text) const {
    std::filesystem::create_directories(settings_file().parent_path());
    std::ofstream(settings_file(), std::ios::binary) << text;
  }

  [[nodiscard]] bool wait_for_auto_job() const {
    return gui::test_support::spin_until([this] { return !view->auto_status; }, std::chrono::seconds(30));
  }
};

}  // namespace vornacle::ui::test
