#pragma once
// A fixture that opens the real main window on Qt's offscreen platform in a temporary home, and
// drives it as a user would: through the element ids of the last frame, the folder picker (a
// stand-in that answers with the folders given) and the real confirmation prompt.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app.h"
#include "platform/text.h"
#include "support/event_loop.h"
#include "support/frame_check.h"
#include "support/temp_tree.h"
#include "support/trash_contents.h"
#include "support/user_folders.h"
#include "ui/core/app.h"
#include "ui/core/dialogs.h"
#include "ui/core/model/list_model.h"
#include "ui/core/vornacle.h"

namespace vornacle::ui::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A path as the settings file writes it: a JSON string of its UTF-8 text, with the backslashes of a
// Windows path and any quotation mark escaped.
inline std::string json_string(const std::filesystem::path& path) {
  std::string quoted = "\"";
  for (const char c : platform::path_text(path)) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

class MainView : public ::testing::Test {
 protected:
  // The settings, the temporary folder and the search path point into the tree (no crontab and no git
  // but the system's: the scheduled-task check finds no task).
  MainView() : folders_(tree.root()) {}

  void SetUp() override {
    if (const auto why = vornacle::test::UserFolders::unavailable()) GTEST_SKIP() << *why;
    gui::App::current()->set_quit_on_last_window_closed(false);
#ifndef _WIN32
    // The desktop's Trash keeps the data folder it saw first for the life of the process, so every
    // test shares the test main's. Each starts with it empty; its folders stay, as the Trash counts on
    // the folders it made.
    for (const char* part : {"files", "info"}) {
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(trash_folder() / part, ignored))
        fs::remove_all(entry.path());
    }
#endif
    dialogs().pick_folders = [this](gui::Window*, const std::filesystem::path&, Dialogs::Picked picked) {
      ++pickers_opened;
      gui::App::post([folders = next_pick, picked = std::move(picked)] { picked(folders); });
    };
    dialogs().reveal_path = [this](const std::filesystem::path& path) { revealed.push_back(path); };
    dialogs().open_url = [this](const std::string& url) {
      opened_urls.push_back(url);
      return true;
    };
  }

  void TearDown() override {
    if (handle) (void)handle->close();
    view.reset();
    window = nullptr;
    // Let the closed window and any late job message go by before the next test.
    (void)gui::test_support::spin_until([] { return false; }, 50ms);
    dialogs() = Dialogs{};
  }

  // Opens the main window as the program does.
  void open(std::vector<std::filesystem::path> folders = {}) {
    gui::App& app = *gui::App::current();
    const bool scans_at_once = !folders.empty();
    open_main_window(app, std::move(folders), false);
    const MainWindow* stored = app.global<MainWindow>();
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->handle);
    handle = stored->handle;
    ASSERT_FALSE(handle->update([this](gui::Window& w) { window = &w; }));
    view = window->root_view<Vornacle>();
    ASSERT_NE(view, nullptr);
    // The drive list comes back from its own thread; a test that sets the drives itself must not see
    // them replaced by the machine's afterwards. (One that opens on folders looks at their scan first.)
    if (!scans_at_once) {
      ASSERT_TRUE(gui::test_support::spin_until([this] { return !view->reading_drives; }, 30s));
    }
    frame();
  }

  // Builds and lays out a frame, as the window does before it paints; a repeated id fails the test.
  void frame() const {
    gui::test_support::layout_checked_frame(*window);
  }

  // Clicks the element in the current frame; false when it is not drawn.
  bool click(const gui::ElementId& id, int count = 1) const {
    frame();
    const bool clicked = window->simulate_click(id, count);
    frame();
    return clicked;
  }
  [[nodiscard]] bool shown(const gui::ElementId& id) const {
    frame();
    return window->find(id) != nullptr;
  }

  // Picks `folders` with the stand-in picker behind "w-folder" and waits for the scan to end.
  void scan_folders(std::vector<std::filesystem::path> folders) {
    next_pick = std::move(folders);
    const auto before = view->scan ? view->scan->state : nullptr;
    ASSERT_TRUE(click("w-folder"));
    ASSERT_TRUE(gui::test_support::spin_until([&] { return view->scan && view->scan->state != before; }));
    ASSERT_TRUE(wait_for_scan());
  }
  [[nodiscard]] bool wait_for_scan() const {
    return gui::test_support::spin_until([this] { return !view->scanning; }, 30s);
  }
  [[nodiscard]] bool wait_for_clear() const {
    return gui::test_support::spin_until([this] { return !view->busy.has_value(); }, 30s);
  }

  // The confirmation prompt that is open now (waits for it a little).
  [[nodiscard]] static QMessageBox* prompt(std::chrono::milliseconds wait = 2s) {
    QMessageBox* box = nullptr;
    (void)gui::test_support::spin_until(
        [&] { return (box = gui::test_support::find_top_level<QMessageBox>()) != nullptr; }, wait);
    return box;
  }
  [[nodiscard]] static std::vector<std::string> buttons_of(QMessageBox* box) {
    std::vector<std::string> labels;
    for (QAbstractButton* b : box->buttons()) labels.push_back(b->text().toStdString());
    return labels;
  }
  static void press(QMessageBox* box, const std::string& label) {
    for (QAbstractButton* b : box->buttons()) {
      if (b->text().toStdString() == label) {
        b->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }

  // Leaves the prompt without a click on a button: by "Escape", "Return" (as the keyboard delivers
  // them) or its "close" button, and waits until it has gone.
  static void leave_prompt(QMessageBox* box, std::string_view way) {
    if (way == "close") {
      box->close();
    } else {
      QKeyEvent press(QEvent::KeyPress, way == "Escape" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(box, &press);
    }
    EXPECT_TRUE(gui::test_support::spin_until([] {
      return gui::test_support::find_top_level<QMessageBox>() == nullptr;
    })) << way
        << " left the prompt open";
  }
  [[nodiscard]] static std::string default_button_of(QMessageBox* box) {
    return box->defaultButton() != nullptr ? box->defaultButton()->text().toStdString() : std::string();
  }

  // The results index of the item at `path`.
  [[nodiscard]] std::optional<std::size_t> index_of(const std::filesystem::path& path) const {
    for (std::size_t i = 0; i < view->results.size(); ++i) {
      if (view->results[i].item.path == path) return i;
    }
    return std::nullopt;
  }
  [[nodiscard]] std::size_t selected_count() const {
    std::size_t n = 0;
    for (const ResultRow& row : view->results) n += row.selected ? 1 : 0;
    return n;
  }
  // The group headers of the visible rows: (group, count, bytes).
  [[nodiscard]] std::vector<ListRow::Header> headers() const {
    frame();
    std::vector<ListRow::Header> found;
    for (const ListRow& row : view->rows) {
      if (const auto* h = row.header()) found.push_back(*h);
    }
    return found;
  }

  [[nodiscard]] std::filesystem::path path(std::string_view relative) const {
    return tree.path(relative);
  }
  // Expects the item that was at `original` to be in the desktop's Trash (the Recycle Bin), or not
  // to be.
  static void expect_in_trash(const std::filesystem::path& original, bool there = true) {
    EXPECT_EQ(vornacle::test::trash_holds(original), there) << platform::path_text(original);
  }
#ifndef _WIN32
  [[nodiscard]] static std::filesystem::path trash_folder() {
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Trash";
  }
#endif
  [[nodiscard]] std::filesystem::path data_file(std::string_view name) const {
    return tree.path("config/Vornacle") / name;
  }

  vornacle::test::TempTree tree;
  std::optional<gui::WindowHandle> handle;
  gui::Window* window = nullptr;
  std::shared_ptr<Vornacle> view;
  std::vector<std::filesystem::path> next_pick;
  int pickers_opened = 0;
  std::vector<std::filesystem::path> revealed;
  std::vector<std::string> opened_urls;

 private:
  vornacle::test::UserFolders folders_;
};

}  // namespace vornacle::ui::test
