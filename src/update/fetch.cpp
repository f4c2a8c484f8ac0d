/*
 * Turns the HTTP client's answers into results for the updater: a download builds its options,
 * runs one blocking GET and rewords an error by the stage it failed in. Downloads sharing a limit
 * take one SharedTimeLimit, made before the first of them starts. Ask ran_out_of_time right after
 * a failure, since it reads the clock anew.
 */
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

Failure request_failure(const std::string& message) {
  return Failure{"Couldn't check for updates (" + message + ")."};
}

// The text says which stage failed, not who asked: the install's download reports a failed request
// with the same words as the check.
Failure failure_of(const http::Error& error) {
  if (error.stage == http::Stage::Request) return request_failure(error.message);
  // Covers both Body and Stopped, so a receiver's refusal reads as a failed download.
  return Failure{"The download failed (" + error.message + ")."};
}

FetchResult fetch_with(const std::string& address, const http::Options& options) {
  auto answer = http::get(address, options);
  if (auto* body = std::get_if<Bytes>(&answer)) return std::move(*body);
  return failure_of(std::get<http::Error>(answer));
}

// The clients' timers may fire a little before the deadline they were given.
constexpr std::chrono::milliseconds TIMER_SLACK{250};

}  // namespace

FetchResult fetch(const std::string& address, std::uint64_t limit) {
  return fetch(address, limit, std::chrono::seconds(300));
}

FetchResult fetch(const std::string& address, std::uint64_t limit, std::chrono::seconds time_limit) {
  return fetch_with(address, options_of(limit, time_limit));
}

SharedTimeLimit shared_time_limit(std::chrono::seconds allowance) {
  return {allowance, std::chrono::steady_clock::now() + allowance};
}

FetchResult fetch(const std::string& address, std::uint64_t limit, const SharedTimeLimit& time_limit) {
  http::Options options = options_of(limit, time_limit.allowance);
  // The deadline overrides time_limit in the client; without it every download would get the full
  // allowance again.
  options.deadline = time_limit.ends;
  return fetch_with(address, options);
}

bool ran_out_of_time(const SharedTimeLimit& time_limit) {
  // With a 10-second allowance, a failure at 9.8 seconds counts as running out, as 9.8 + 0.25
  // passes 10.
  return std::chrono::steady_clock::now() + TIMER_SLACK >= time_limit.ends;
}

Failure time_limit_failure(const SharedTimeLimit& time_limit) {
  // The 0 is a filler: the message reads only the time limit.
  return request_failure(http::time_limit_message(options_of(0, time_limit.allowance)));
}

platform::Status fetch_streamed(const std::string& address, std::uint64_t limit,
                                std::chrono::seconds time_limit, const BodyReceiver& receive) {
  const auto error = http::get(address, options_of(limit, time_limit), receive);
  if (!error) return {};
  // Pieces received before the error have already gone to `receive`.
  return failure_of(*error);
}

}  // namespace vornacle::update
