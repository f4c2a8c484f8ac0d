// Desktop services that run headless on every platform: prompts answered programmatically, the
// clipboard, the tray (absent without a tray host) and its menu, and the embedded assets.
#include "gui/services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "gui/app.h"
#include "gui/image.h"
#include "gui/tray.h"
#include "support/event_loop.h"

namespace vornacle::gui {
namespace {

using test_support::find_top_level;
using test_support::spin_until;

using namespace std::chrono_literals;

// The prompt tests open a message box without waiting for it, find it among the top-level widgets
// while the event loop runs, answer it from code and check the index passed to the callback.
// Because the box is found by type alone, most of them wait until it has gone before another is
// opened. The tray tests trigger menu entries directly and read the queued events back, so they
// need no tray host. The asset tests decode embedded files and check how a missing one is
// reported.
TEST(Prompt, AnswersWithTheIndexOfTheButtonInTheOrderGiven) {
  // The outer optional says whether the callback has run, the inner one is what it was given.
  std::optional<std::optional<std::size_t>> answer;
  // After the labels come the index of the cancel button, here 1, and that of the default button,
  // here 0.
  prompt(nullptr, PromptLevel::Warning, "Clear 3 items?", "2.10 GB will be moved to the Recycle Bin.",
         {{"Clear", "Cancel"}, 1, 0}, [&](std::optional<std::size_t> a) { answer = a; });
  EXPECT_FALSE(answer) << "the prompt returns at once";
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spin_until([&] { return (box = find_top_level<QMessageBox>()) != nullptr; }));
  EXPECT_EQ(box->text(), QString("Clear 3 items?"));
  EXPECT_EQ(box->informativeText(), QString("2.10 GB will be moved to the Recycle Bin."));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  const auto buttons = box->buttons();
  ASSERT_EQ(buttons.size(), 2);
  QAbstractButton* cancel = nullptr;
  for (QAbstractButton* b : buttons) {
    // The button is found by its label, since the box may list its buttons in another order than
    // the one given.
    if (b->text() == "Cancel") cancel = b;
  }
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::optional<std::size_t>(1));

  // Closed without a button: the cancel button's index.
  answer.reset();
  prompt(nullptr, PromptLevel::Warning, "Run auto-clean now?", "", {{"Run now", "Cancel"}, 1, 0},
         [&](std::optional<std::size_t> a) { answer = a; });
  ASSERT_TRUE(spin_until([&] { return (box = find_top_level<QMessageBox>()) != nullptr; }));
  // Ends the dialog with no button clicked, which has to give the same index as a click on Cancel.
  box->done(QDialog::Rejected);
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::optional<std::size_t>(1));
}

// Escape and the close button stand for the cancel button; Return presses the default button, which
// the caller may make the cancel button too.
TEST(Prompt, EscapeAndTheCloseButtonCancelAndReturnPressesTheDefault) {
  enum class Way : std::uint8_t { Escape, Close, Return };
  struct Case {
    const char* what;
    Way way;
    std::size_t default_button;
    std::size_t expected;
  };
  // Cancel is index 1 in each row. The first two rows make the other button the default, so a
  // prompt that wrongly answered with its default would give 0 and fail. The last two differ only
  // in the default, which Return must follow.
  const Case cases[] = {
      {"Escape", Way::Escape, 0, 1},
      {"the close button", Way::Close, 0, 1},
      {"Return on the action", Way::Return, 0, 0},
      {"Return when Cancel is the default", Way::Return, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::optional<std::size_t>> answer;
    prompt(nullptr, PromptLevel::Warning, "Permanently delete 2 items (8.00 MB)?",
           "This skips the bin and can't be undone.", {{"Delete permanently", "Cancel"}, 1, c.default_button},
           [&](std::optional<std::size_t> a) { answer = a; });
    QMessageBox* box = nullptr;
    // Existing is not enough: the box must also be shown before it is closed or sent a key.
    ASSERT_TRUE(
        spin_until([&] { return (box = find_top_level<QMessageBox>()) != nullptr && box->isVisible(); }));
    if (c.way == Way::Close) {
      box->close();
    } else {
      QKeyEvent press(QEvent::KeyPress, c.way == Way::Escape ? Qt::Key_Escape : Qt::Key_Return,
                      Qt::NoModifier);
      // Sent straight to the box, the key needs no keyboard focus or active window. sendEvent
      // returns once the event is handled and does not take ownership, so the event can live on
      // the stack.
      QCoreApplication::sendEvent(box, &press);
    }
    ASSERT_TRUE(spin_until([&] { return answer.has_value(); }, 1s));
    EXPECT_EQ(*answer, std::optional<std::size_t>(c.expected));
    // Without this wait the next row could find the box of this one and answer that instead.
    ASSERT_TRUE(spin_until([&] { return find_top_level<QMessageBox>() == nullptr; }));
  }
}

// A short question over a long detail: the detail keeps a readable width instead of wrapping to the
// question's width.
TEST(Prompt, ALongDetailIsNotWrappedIntoANarrowColumn) {
  // With the font set, the line count below does not hang on the desktop's default font.
  set_dialog_look(false, "Geist");
  const QString detail =
      "Vornacle will scan, then permanently delete everything that matches your rules (unused for 30+ days).";
  prompt(nullptr, PromptLevel::Warning, "Run auto-clean now?", detail.toStdString(),
         {{"Run now", "Cancel"}, 1, 1}, [](std::optional<std::size_t>) {});
  QMessageBox* box = nullptr;
  ASSERT_TRUE(
      spin_until([&] { return (box = find_top_level<QMessageBox>()) != nullptr && box->isVisible(); }));
  QLabel* label = nullptr;
  // The question is a label too, so the detail is picked out by its full text.
  for (QLabel* l : box->findChildren<QLabel*>()) {
    if (l->text() == detail) label = l;
  }
  ASSERT_NE(label, nullptr);
  // Whole lines only: at a line spacing of 16 px, for example, a label 32 to 47 px high counts as
  // two.
  const int lines = label->height() / label->fontMetrics().lineSpacing();
  EXPECT_LE(lines, 2) << "detail " << label->width() << " px wide, box " << box->width() << " px";
  EXPECT_GE(box->width(), 380);
  box->done(QDialog::Rejected);
  ASSERT_TRUE(spin_until([&] { return find_top_level<QMessageBox>() == nullptr; }));
}

TEST(Prompt, TakesTheWindowsLookOnceItIsSet) {
  // The second pass also shows that the look can change after a prompt has already used another.
  for (const bool dark : {true, false}) {
    set_dialog_look(dark, "Geist");
    // The single button is both the cancel and the default button, index 0.
    prompt(nullptr, PromptLevel::Info, "Scan finished", "", {{"OK"}, 0, 0},
           [](std::optional<std::size_t>) {});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(spin_until([&] { return (box = find_top_level<QMessageBox>()) != nullptr; }));
    // QColor ignores the alpha byte of a QRgb, so six hex digits give an opaque colour.
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(dark ? 0x1e1e2e : 0xeff1f5));
    EXPECT_EQ(box->font().family(), QString("Geist"));
    EXPECT_EQ(box->font().pixelSize(), 13);
    for (QAbstractButton* b : box->buttons()) {
      EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(dark ? 0xcdd6f4 : 0x4c4f69));
      // A button drawn by a different style could ignore the palette, so a matching colour alone
      // would not be enough.
      EXPECT_EQ(b->style()->name(), box->style()->name()) << "the buttons follow the palette too";
    }
    box->done(QDialog::Rejected);
    ASSERT_TRUE(spin_until([&] { return find_top_level<QMessageBox>() == nullptr; }));
  }
}

TEST(Clipboard, HoldsTheTextWritten) {
  write_clipboard("https://vornacle.example/freed/2.3-gb");
  EXPECT_EQ(read_clipboard(), "https://vornacle.example/freed/2.3-gb");
}

TEST(Tray, IsAbsentWithoutATrayHost) {
  if (QGuiApplication::platformName() == QLatin1String("windows")) {
    GTEST_SKIP() << "Windows always has a notification area (services_win32_test.cpp shows the icon there)";
  }
  EXPECT_FALSE(TrayIcon::available());
  const auto pixels = decode_png_rgba(embedded_asset("tray.png"));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(TrayIcon::create(*pixels, "Vornacle", std::make_unique<TrayMenu>()), nullptr);
  // A refused icon must not be left registered as the current one.
  EXPECT_EQ(TrayIcon::current(), nullptr);
}

TEST(Tray, MenuItemsQueueTheirEventsAndCheckItemsFlip) {
  TrayMenu menu;
  const TrayItemId open = menu.add_item("Open Vornacle");
  const TrayItemId scan = menu.add_item("Scan all drives");
  const TrayItemId status = menu.add_item("Checking free space…", false);
  const TrayItemId warn = menu.add_check_item("Warn when a drive is almost full", true);
  menu.add_separator();
  const TrayItemId quit = menu.add_item("Quit Vornacle");
  // The separator counts: five entries with an id and one without.
  EXPECT_EQ(menu.size(), 6u);
  EXPECT_FALSE(menu.enabled(status));
  // The text of a disabled entry can still change, so it can serve as a status line.
  menu.set_text(status, "C: 91% full");
  EXPECT_EQ(menu.text(status), "C: 91% full");

  // The entries are triggered in another order than they were added, which shows that the queue
  // keeps the order of the triggers.
  menu.trigger(scan);
  menu.trigger(status);  // disabled: no event
  menu.trigger(warn);
  menu.trigger(open);
  const auto events = menu.take_events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].id, scan);
  // A check item queues an event like a plain one, besides flipping its mark.
  EXPECT_EQ(events[1].id, warn);
  EXPECT_EQ(events[2].id, open);
  EXPECT_FALSE(menu.checked(warn)) << "the menu flips the check mark itself";
  // Taking the events empties the queue, so none is handled twice.
  EXPECT_TRUE(menu.take_events().empty());
  menu.trigger(quit);
  // at() throws on an empty list, so a lost event fails the test instead of reading past the end.
  EXPECT_EQ(menu.take_events().at(0).id, quit);
}

TEST(Assets, AreEmbeddedAndDecode) {
  const auto logo = Image::from_png(embedded_asset("logo.png"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->width(), 512);
  EXPECT_EQ(logo->height(), 512);
  const auto tray = decode_png_rgba(embedded_asset("tray.png"));
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->width, 64);
  // Four bytes per pixel with no padding between rows: 16,384 in all.
  EXPECT_EQ(tray->bytes.size(), 64u * 64u * 4u);
  for (const char* font : {"fonts/Geist-Regular.ttf", "fonts/Geist-Medium.ttf", "fonts/Geist-SemiBold.ttf",
                           "fonts/GeistMono-Regular.ttf", "fonts/GeistMono-Medium.ttf",
                           "fonts/IBMPlexSerif-Regular.ttf", "fonts/IBMPlexSerif-Medium.ttf"}) {
    // The floor catches an empty or cut-off font without tying the test to exact file sizes.
    EXPECT_GT(embedded_asset(font).size(), 50000u) << font;
  }
  // An unknown name gives no bytes, and the next line shows that no bytes give no image, so a
  // missing picture ends as null.
  EXPECT_TRUE(embedded_asset("missing.png").empty());
  EXPECT_EQ(Image::from_png(std::span<const std::byte>()), nullptr);
}

}  // namespace
}  // namespace vornacle::gui
