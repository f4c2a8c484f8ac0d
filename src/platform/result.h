#pragma once
// The one shape of an outcome that can fail, across the program: a Result<T> holds either the value
// or the Failure with the text the user is shown, and Status (Result<void>) says "done, or why not".
// Both are [[nodiscard]], so a result that nobody looks at is a warning, and under CI a build error.
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vornacle::platform {

// Why something failed, in words fit to show as they are. A Result is made from one only by naming
// it (`Failure{text}`), so a plain string never turns into a failure by accident.
struct Failure {
  std::string text;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// The value, or the failure that stood in its way.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  // There is no conversion to bool: where an empty optional once meant success, a plain `if (result)`
  // would read the other way round.
  [[nodiscard]] bool ok() const { return state_.index() == 0; }

  // The value; only for a result that is ok().
  [[nodiscard]] T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  [[nodiscard]] const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  [[nodiscard]] T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The failure; only for a result that is not ok().
  [[nodiscard]] const Failure& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  // The failure's text.
  [[nodiscard]] const std::string& error() const { return failure().text; }

  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::variant<T, Failure> state_;
};

// Done (made with `{}`), or the failure that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  [[nodiscard]] bool ok() const { return !failure_; }

  // The failure; only for a status that is not ok().
  [[nodiscard]] const Failure& failure() const {
    assert(!ok());
    return *failure_;
  }
  [[nodiscard]] const std::string& error() const { return failure().text; }

  friend bool operator==(const Result&, const Result&) = default;

 private:
  std::optional<Failure> failure_;
};

using Status = Result<void>;

}  // namespace vornacle::platform
