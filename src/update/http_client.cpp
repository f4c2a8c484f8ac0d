#include "update/http_client.h"

#include "platform/text.h"

namespace vornacle::update::http {

namespace {

// The scheme of an absolute address, lower-cased; empty for a relative one ("/next", "next?a=b:c").
std::string scheme_of(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = address.substr(0, colon);
  // A scheme is a letter followed by letters, digits, "+", "-" or "."; anything else before the
  // first colon means the colon belongs to a path or a query.
  for (std::size_t at = 0; at < scheme.size(); ++at) {
    const char c = scheme[at];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && (at == 0 || !other)) return {};
  }
  return platform::lower_ascii(std::string(scheme));
}

}  // namespace

std::variant<Bytes, Error> get(const std::string& address, const Options& options) {
  Bytes body;
  auto error = get(address, options, [&body](const std::uint8_t* data, std::size_t size) {
    body.insert(body.end(), data, data + size);
    return true;
  });
  if (error) return std::move(*error);
  return body;
}

bool redirect_allowed(std::string_view from, std::string_view to) {
  const std::string target = scheme_of(to);
  if (target.empty()) return true;
  return !(scheme_of(from) == "https" && target == "http");
}

std::string over_limit_message(std::uint64_t limit) {
  return "the response is larger than " + std::to_string(limit) + " bytes";
}

std::string time_limit_message(const Options& options) {
  return "the server didn't finish answering within " + std::to_string(options.time_limit.count()) +
         " seconds";
}

std::string insecure_redirect_message() {
  return "the server redirected a secure (https) address to an insecure (http) one, which is refused";
}

std::string too_many_redirects_message(const Options& options) {
  return "more than " + std::to_string(options.max_redirects) + " redirects";
}

std::string stopped_message() {
  return "the download was stopped";
}

}  // namespace vornacle::update::http
