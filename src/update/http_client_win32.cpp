// WinHTTP behind update::http::get. TLS and its root certificates are the system's.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/windows_path.h"
#include "update/http_client.h"

namespace vornacle::update::http {

namespace {

using Clock = std::chrono::steady_clock;

class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  [[nodiscard]] HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// WinHTTP's own words for its codes come from its module's message table, the rest from the system's;
// the number stays beside them, for a search or a support request.
std::string error_text(DWORD code) {
  return platform::module_error_text(L"winhttp.dll", code);
}

// WinHTTP limits each step, not the whole exchange; giving every step only the time that is left
// makes the steps add up to the overall limit. False when no time is left.
bool limit_next_step(HINTERNET request, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  const int milliseconds = static_cast<int>(std::min<long long>(left, 0x7FFFFFFF));
  // The wait for the answer's headers has a limit of its own, which the four timeouts leave alone
  // (Wine's default for it is no limit at all).
  DWORD header_wait = static_cast<DWORD>(milliseconds);
  return WinHttpSetTimeouts(request, milliseconds, milliseconds, milliseconds, milliseconds) != FALSE &&
         WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &header_wait,
                          sizeof(header_wait)) != FALSE;
}

Error failed(Stage stage, DWORD code, const Options& options) {
  if (code == ERROR_WINHTTP_TIMEOUT) return Error{stage, time_limit_message(options)};
  return Error{stage, error_text(code)};
}

}  // namespace

std::optional<Error> get(const std::string& address, const Options& options, const BodyReceiver& receive) {
  const auto deadline = options.deadline.value_or(Clock::now() + options.time_limit);
  // The UTF-16 form of the address, as WinHTTP takes it.
  const std::wstring wide = platform::path_from_text(address).native();

  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
    return failed(Stage::Request, GetLastError(), options);
  }
  // Only the web's own schemes: an address in a manifest must not reach a local file.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return Error{Stage::Request, "only http and https addresses can be fetched"};
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";

  // A new session per call: no connection or TLS session is carried from one request to the next.
  const std::string agent = "Vornacle/" + std::string(RUNNING_VERSION);
  const std::wstring wide_agent(agent.begin(), agent.end());
  Handle session(WinHttpOpen(wide_agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return failed(Stage::Request, GetLastError(), options);
  Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return failed(Stage::Request, GetLastError(), options);
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  Handle request(WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, secure));
  if (!request) return failed(Stage::Request, GetLastError(), options);

  // Redirects as many as allowed, but never from https to plain http; WinHTTP follows no scheme but
  // these two. A redirect it refuses comes back as the redirect's own answer, handled below.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  DWORD redirects = static_cast<DWORD>(options.max_redirects);
  if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy)) ||
      !WinHttpSetOption(request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                        sizeof(redirects))) {
    return failed(Stage::Request, GetLastError(), options);
  }

  if (!limit_next_step(request.get(), deadline)) return Error{Stage::Request, time_limit_message(options)};
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          0)) {
    return failed(Stage::Request, GetLastError(), options);
  }
  if (!limit_next_step(request.get(), deadline)) return Error{Stage::Request, time_limit_message(options)};
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return failed(Stage::Request, GetLastError(), options);

  DWORD status = 0;
  DWORD status_size = sizeof(status);
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
    return failed(Stage::Request, GetLastError(), options);
  }
  if (status >= 400) {
    return Error{Stage::Request, "the server answered with status " + std::to_string(status)};
  }
  if (status >= 300) {
    // WinHTTP follows every redirect it may, so one that is still here was refused by the policy (or
    // named no address).
    std::wstring location(2048, L'\0');
    DWORD location_size = static_cast<DWORD>(location.size() * sizeof(wchar_t));
    std::wstring current(2048, L'\0');
    DWORD current_size = static_cast<DWORD>(current.size() * sizeof(wchar_t));
    if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                            location.data(), &location_size, WINHTTP_NO_HEADER_INDEX) &&
        WinHttpQueryOption(request.get(), WINHTTP_OPTION_URL, current.data(), &current_size)) {
      location.resize(location_size / sizeof(wchar_t));
      current.resize(current_size / sizeof(wchar_t));
      if (!redirect_allowed(platform::to_text(current), platform::to_text(location))) {
        return Error{Stage::Request, insecure_redirect_message()};
      }
    }
    return Error{Stage::Request, "the server answered with status " + std::to_string(status) +
                                     " without an address to go on to"};
  }

  // An answer that announces a larger body is refused before any of it is read.
  std::optional<unsigned long long> announced;
  wchar_t length_text[32] = {};
  DWORD length_size = sizeof(length_text);
  if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                          length_text, &length_size, WINHTTP_NO_HEADER_INDEX)) {
    announced = std::wcstoull(length_text, nullptr, 10);
    if (*announced > options.limit) return Error{Stage::Body, over_limit_message(options.limit)};
  }

  // Each piece goes to the receiver as it comes, so nothing of the body is held here.
  std::string chunk(64 * 1024, '\0');
  std::uint64_t received = 0;
  while (true) {
    if (!limit_next_step(request.get(), deadline)) return Error{Stage::Body, time_limit_message(options)};
    // Asking for one byte more than the limit allows is how a body past the limit shows itself; the
    // reading stops there.
    const std::uint64_t room = options.limit - received;
    const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(chunk.size(), room + 1));
    DWORD got = 0;
    if (!WinHttpReadData(request.get(), chunk.data(), wanted, &got)) {
      return failed(Stage::Body, GetLastError(), options);
    }
    if (got == 0) break;
    if (got > room) return Error{Stage::Body, over_limit_message(options.limit)};
    if (!receive(reinterpret_cast<const std::uint8_t*>(chunk.data()), got)) {
      return Error{Stage::Stopped, stopped_message()};
    }
    received += got;
  }
  // WinHTTP (Wine's at least) takes a connection closed early for the body's end; a body shorter
  // than its announced length is a broken download, as the other platforms' client says too.
  if (announced && received < *announced) {
    return Error{Stage::Body, "the connection closed after " + std::to_string(received) + " of " +
                                  std::to_string(*announced) + " bytes"};
  }
  return std::nullopt;
}

}  // namespace vornacle::update::http
