#pragma once
// The one HTTPS download of the self-update.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "update/release.h"

namespace vornacle::update {

using FetchResult = platform::Result<Bytes>;

// A GET of `address` with a new client: at most 10 redirects, an error status (4xx, 5xx) fails, 300
// seconds for the whole exchange (unless another limit is given), and a body of at most `limit` bytes. A
// failed request gives "Couldn't check for updates ({})."; a body that failed or grew past the limit gives
// "The download failed ({}).". Blocking.
[[nodiscard]] FetchResult fetch(const std::string& address, std::uint64_t limit);

// The same with another time limit, for tests that cannot wait five minutes.
[[nodiscard]] FetchResult fetch(const std::string& address, std::uint64_t limit,
                                std::chrono::seconds time_limit);

// A time limit that several downloads share: the whole allowance, and when it runs out.
struct SharedTimeLimit {
  std::chrono::seconds allowance;
  std::chrono::steady_clock::time_point ends;
};

// `allowance` from now on.
[[nodiscard]] SharedTimeLimit shared_time_limit(std::chrono::seconds allowance);

// The same GET with what is left of a shared time limit.
[[nodiscard]] FetchResult fetch(const std::string& address, std::uint64_t limit,
                                const SharedTimeLimit& time_limit);

// Whether a download that failed now failed because the shared limit ran out, whatever its stage.
[[nodiscard]] bool ran_out_of_time(const SharedTimeLimit& time_limit);

// A request that ran out of the shared limit: "Couldn't check for updates ({})." with the words of a
// time limit.
[[nodiscard]] Failure time_limit_failure(const SharedTimeLimit& time_limit);

// Takes the body piece by piece; returning false stops the download (the receiver keeps its reason).
using BodyReceiver = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The same GET with the body handed to `receive` as it arrives instead of held, within `time_limit`:
// done when the whole body was received, else the failure text as above (a download that `receive`
// stopped fails as a download).
[[nodiscard]] platform::Status fetch_streamed(const std::string& address, std::uint64_t limit,
                                              std::chrono::seconds time_limit, const BodyReceiver& receive);

}  // namespace vornacle::update
