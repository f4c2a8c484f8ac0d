/*
 * Wraps a QTimer that is touched only while the shared alive_ flag is true; an empty, moved-from
 * or stopped handle reads as inactive, with a zero interval and not repeating.
 */
#include "gui/timer.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <utility>

namespace vornacle::gui {

Timer::Timer(Timer&& o) noexcept : timer_(std::exchange(o.timer_, nullptr)), alive_(std::move(o.alive_)) {}
Timer& Timer::operator=(Timer&& o) noexcept {
  if (this != &o) {
    stop();
    timer_ = std::exchange(o.timer_, nullptr);
    alive_ = std::move(o.alive_);
  }
  return *this;
}
Timer::~Timer() {
  stop();
}
void Timer::stop() {
  if (timer_ != nullptr && alive_ && *alive_) {
    *alive_ = false;
    timer_->stop();
    // Deletion waits for the event loop, so a timer can be stopped from inside its own timeout
    // handler.
    timer_->deleteLater();
  }
  timer_ = nullptr;
}
bool Timer::active() const {
  return timer_ != nullptr && alive_ && *alive_ && timer_->isActive();
}
std::chrono::milliseconds Timer::interval() const {
  return timer_ != nullptr && alive_ && *alive_ ? std::chrono::milliseconds(timer_->interval())
                                                : std::chrono::milliseconds(0);
}
bool Timer::repeating() const {
  return timer_ != nullptr && alive_ && *alive_ && !timer_->isSingleShot();
}

}  // namespace vornacle::gui
