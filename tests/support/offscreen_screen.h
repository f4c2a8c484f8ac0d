#pragma once
// Qt's offscreen platform for the window tests, with one screen of 1920 x 1080: the platform's own
// screen of 800 x 600 is smaller than the main window's 1200 x 800, and a new window is made to fit
// its screen.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace vornacle::test {

// Chooses the offscreen platform, with that screen, unless QT_QPA_PLATFORM names another platform (or
// the offscreen one with options of its own). The screen's description is written into `folder`.
// Qt splits the platform's options at colons, which a Windows path holds, so the description is
// named relative to `folder`, the current folder from now until finish() (call it once the
// application has been made).
class OffscreenPlatform {
 public:
  explicit OffscreenPlatform(const QString& folder) : previous_(QDir::currentPath()) {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && chosen != "offscreen") return;
    QFile file(QDir(folder).filePath("offscreen-screen.json"));
    if (!file.open(QIODevice::WriteOnly) || !QDir::setCurrent(folder)) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      return;
    }
    file.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=offscreen-screen.json");
  }

  // Puts the current folder back.
  void finish() const { QDir::setCurrent(previous_); }

 private:
  QString previous_;
};

}  // namespace vornacle::test
