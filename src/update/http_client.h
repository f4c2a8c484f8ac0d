#pragma once
// The HTTPS client under update::fetch: one blocking GET with a new client for every call.
//
// POSIX: libcurl, with its TLS layer's root certificates. Windows: WinHTTP, with the system's.
#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

#include "update/release.h"

namespace vornacle::update::http {

struct Options {
  std::uint64_t limit = 0;               // the body may hold at most this many bytes
  std::chrono::seconds time_limit{300};  // for the whole exchange, reading the body included
  long max_redirects = 10;
};

// Where a request failed: before the answer's body began (no connection, TLS, an error status, too
// many redirects, a bad address, the time limit while waiting) or while its body was read.
enum class Stage { Request, Body };

struct Error {
  Stage stage = Stage::Request;
  std::string message;  // the client's own words, without a closing full stop
};

[[nodiscard]] std::variant<Bytes, Error> get(const std::string& address, const Options& options);

// The message for a body over the limit, the same on every platform.
[[nodiscard]] std::string over_limit_message(std::uint64_t limit);

}  // namespace vornacle::update::http
