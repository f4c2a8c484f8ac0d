#include "update/fetch.h"

#include "update/http_client.h"

namespace vornacle::update {

FetchResult fetch(const std::string& address, std::uint64_t limit) {
  return fetch(address, limit, std::chrono::seconds(300));
}

FetchResult fetch(const std::string& address, std::uint64_t limit, std::chrono::seconds time_limit) {
  http::Options options;
  options.limit = limit;
  options.time_limit = time_limit;
  auto answer = http::get(address, options);
  if (auto* body = std::get_if<Bytes>(&answer)) return std::move(*body);
  const auto& error = std::get<http::Error>(answer);
  // The text says which stage failed, not who asked: the install's download reports a failed
  // request with the same words as the check.
  if (error.stage == http::Stage::Request)
    return Failure{"Couldn't check for updates (" + error.message + ")."};
  return Failure{"The download failed (" + error.message + ")."};
}

}  // namespace vornacle::update
