// libcurl behind update::http::get.
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "update/http_client.h"
#include "update/release.h"

namespace vornacle::update::http {

namespace {

// curl_global_init must run once before any handle is made, and job threads may race to the first
// request.
void initialise_curl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) std::abort();
  });
}

using Clock = std::chrono::steady_clock;

struct Transfer {
  const BodyReceiver* receive = nullptr;
  std::uint64_t limit = 0;
  std::uint64_t received = 0;
  bool over_limit = false;
  bool stopped = false;  // the receiver refused a piece
  long status = 0;
  // Set when the header block of a successful answer has ended: from here on a failure happened while
  // the body was read.
  bool body_started = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // The page that comes with a redirect is not the file.
  if (!transfer.body_started) return length;
  // Returning less than was handed over makes curl abort the transfer at once, so nothing past the
  // limit is ever read from the connection after this chunk.
  if (length > transfer.limit - transfer.received) {
    transfer.over_limit = true;
    return 0;
  }
  if (!(*transfer.receive)(reinterpret_cast<const std::uint8_t*>(data), length)) {
    transfer.stopped = true;
    return 0;
  }
  transfer.received += length;
  return length;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 200 OK" or "HTTP/2 200": the code follows the first space.
    const std::size_t space = line.find(' ');
    transfer.status = 0;
    for (std::size_t at = space == std::string_view::npos ? line.size() : space + 1;
         at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
      transfer.status = transfer.status * 10 + (line[at] - '0');
    }
  } else if (line == "\r\n" || line == "\n") {
    // Redirects and interim answers (1xx) end header blocks too; only a 2xx block opens the body.
    if (transfer.status >= 200 && transfer.status < 300) transfer.body_started = true;
  }
  return length;
}

struct HandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

Error failure_of(CURLcode code, const Transfer& transfer, const char* error_text, const Options& options) {
  if ((code == CURLE_WRITE_ERROR && transfer.over_limit) || code == CURLE_FILESIZE_EXCEEDED) {
    return Error{Stage::Body, over_limit_message(options.limit)};
  }
  if (code == CURLE_WRITE_ERROR && transfer.stopped) return Error{Stage::Stopped, stopped_message()};
  const bool during_body = transfer.body_started && code != CURLE_HTTP_RETURNED_ERROR;
  // The same words as the other platforms' client, naming the whole allowance rather than the part
  // of it that this hop had left.
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return Error{during_body ? Stage::Body : Stage::Request, time_limit_message(options)};
  }
  std::string message = error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return Error{during_body ? Stage::Body : Stage::Request, message};
}

}  // namespace

std::optional<Error> get(const std::string& address, const Options& options, const BodyReceiver& receive) {
  initialise_curl();
  const auto deadline = options.deadline.value_or(Clock::now() + options.time_limit);
  // A new handle per call: no connection, cookie or TLS session is carried from one request to the
  // next.
  std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
  if (!handle) return Error{Stage::Request, "the HTTPS client could not be started"};
  CURL* curl = handle.get();

  Transfer transfer;
  transfer.receive = &receive;
  transfer.limit = options.limit;
  char error_text[CURL_ERROR_SIZE] = {};
  const auto limit = static_cast<curl_off_t>(options.limit);

  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // Only the web's own schemes: an address in a manifest must not reach a local file or another kind
  // of server. Redirects are followed here, one at a time, so that each can be checked before it is.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Job threads must not be interrupted by the alarm signal some name resolvers use for time limits.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // An answer that announces a larger body is refused before any of it is read.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, limit);
  const std::string user_agent = "Vornacle/" + std::string(RUNNING_VERSION);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

  std::string current = address;
  for (long redirects = 0;; ++redirects) {
    // Every hop gets only the time that is left, so that all of them together keep the one limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Error{Stage::Request, time_limit_message(options)};
    curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    transfer.status = 0;
    transfer.body_started = false;
    error_text[0] = '\0';

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) return failure_of(code, transfer, error_text, options);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status >= 400) return std::nullopt;

    // curl has already resolved the redirect's target against the address it came from.
    char* next = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || next == nullptr) {
      return Error{Stage::Request, "the server answered with status " + std::to_string(status) +
                                       " without an address to go on to"};
    }
    if (redirects >= options.max_redirects) return Error{Stage::Request, too_many_redirects_message(options)};
    if (!redirect_allowed(current, next)) return Error{Stage::Request, insecure_redirect_message()};
    current = next;
  }
}

}  // namespace vornacle::update::http
