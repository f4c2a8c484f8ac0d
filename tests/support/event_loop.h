#pragma once
// Waiting on the Qt event loop in tests.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace vornacle::gui::test_support {

// Runs the event loop until `done` holds, for at most `limit` (a guard against a hang, not a timing).
template <class F>
bool spin_until(F done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(static_cast<int>(limit.count()), &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

// The visible top-level widget of type T (a dialog a service opened), or none.
template <class T>
T* find_top_level() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* typed = qobject_cast<T*>(widget); typed != nullptr && typed->isVisible()) return typed;
  }
  return nullptr;
}

}  // namespace vornacle::gui::test_support
