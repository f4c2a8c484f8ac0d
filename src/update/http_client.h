#pragma once
// The HTTPS client under update::fetch: one blocking GET with a new client for every call.
//
// POSIX: libcurl, with its TLS layer's root certificates. Windows: WinHTTP, with the system's.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "update/release.h"

namespace vornacle::update::http {

struct Options {
  std::uint64_t limit = 0;               // the body may hold at most this many bytes
  std::chrono::seconds time_limit{300};  // for the whole exchange, reading the body included
  // When set, the exchange must be over by then instead: a limit it shares with exchanges before it.
  // `time_limit` then names the whole allowance in the failure text.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  long max_redirects = 10;
};

// Where a request failed: before the answer's body began (no connection, TLS, an error status, too
// many redirects, a refused redirect, a bad address, the time limit while waiting), while its body was
// read, or because the receiver of the body stopped it.
enum class Stage { Request, Body, Stopped };

struct Error {
  Stage stage = Stage::Request;
  std::string message;  // the client's own words, without a closing full stop
};

// Takes the body piece by piece as it arrives. Returning false stops the transfer at once; the receiver
// keeps its own reason.
using BodyReceiver = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The GET with the body handed to `receive` as it arrives, so that none of it is held here. None when
// the whole body was received. Redirects are followed up to the limit, but never from an https
// address to a plain http one.
[[nodiscard]] std::optional<Error> get(const std::string& address, const Options& options,
                                       const BodyReceiver& receive);

// The same with the body collected whole, for the small files that are read into memory.
[[nodiscard]] std::variant<Bytes, Error> get(const std::string& address, const Options& options);

// Whether a redirect from the address `from` to `to` may be followed: not when it would leave https
// for plain http. A relative `to` keeps the scheme of `from`; schemes compare without regard to case.
[[nodiscard]] bool redirect_allowed(std::string_view from, std::string_view to);

// The messages that every platform's client gives in the same words.
[[nodiscard]] std::string over_limit_message(std::uint64_t limit);
[[nodiscard]] std::string time_limit_message(const Options& options);
[[nodiscard]] std::string insecure_redirect_message();
[[nodiscard]] std::string too_many_redirects_message(const Options& options);
[[nodiscard]] std::string stopped_message();

}  // namespace vornacle::update::http
