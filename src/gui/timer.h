#pragma once
// Timers on the UI thread; App::start_timer starts them.
#include <chrono>
#include <memory>

class QTimer;

namespace vornacle::gui {

class App;

// A one-shot or repeating timer on the UI thread; stops when its handle is dropped or stopped.
class Timer {
 public:
  Timer() = default;
  Timer(Timer&&) noexcept;
  Timer& operator=(Timer&&) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();
  void stop();
  [[nodiscard]] bool active() const;
  // The period the timer was given.
  [[nodiscard]] std::chrono::milliseconds interval() const;
  [[nodiscard]] bool repeating() const;

 private:
  friend class App;
  explicit Timer(QTimer* timer) : timer_(timer) {}
  QTimer* timer_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace vornacle::gui
