#include "update/fetch.h"

#include "update/http_client.h"

namespace vornacle::update {

namespace {

http::Options options_of(std::uint64_t limit, std::chrono::seconds time_limit) {
  http::Options options;
  options.limit = limit;
  options.time_limit = time_limit;
  return options;
}

// The text says which stage failed, not who asked: the install's download reports a failed request
// with the same words as the check.
Failure failure_of(const http::Error& error) {
  if (error.stage == http::Stage::Request)
    return Failure{"Couldn't check for updates (" + error.message + ")."};
  return Failure{"The download failed (" + error.message + ")."};
}

}  // namespace

FetchResult fetch(const std::string& address, std::uint64_t limit) {
  return fetch(address, limit, std::chrono::seconds(300));
}

FetchResult fetch(const std::string& address, std::uint64_t limit, std::chrono::seconds time_limit) {
  auto answer = http::get(address, options_of(limit, time_limit));
  if (auto* body = std::get_if<Bytes>(&answer)) return std::move(*body);
  return failure_of(std::get<http::Error>(answer));
}

std::optional<Failure> fetch_streamed(const std::string& address, std::uint64_t limit,
                                      const BodyReceiver& receive) {
  const auto error = http::get(address, options_of(limit, std::chrono::seconds(300)), receive);
  if (!error) return std::nullopt;
  return failure_of(*error);
}

}  // namespace vornacle::update
