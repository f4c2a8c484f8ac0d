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

using FetchResult = std::variant<Bytes, Failure>;

// A GET of `address` with a new client: at most 10 redirects, an error status (4xx, 5xx) fails, 300
// seconds for the whole exchange, and a body of at most `limit` bytes. A failed request gives
// "Couldn't check for updates ({})."; a body that failed or grew past the limit gives
// "The download failed ({}).". Blocking.
[[nodiscard]] FetchResult fetch(const std::string& address, std::uint64_t limit);

// The same with another time limit, for tests that cannot wait five minutes.
[[nodiscard]] FetchResult fetch(const std::string& address, std::uint64_t limit,
                                std::chrono::seconds time_limit);

// Takes the body piece by piece; returning false stops the download (the receiver keeps its reason).
using BodyReceiver = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The same GET with the body handed to `receive` as it arrives instead of held: none when the whole
// body was received, else the failure text as above (a download that `receive` stopped fails as a
// download).
[[nodiscard]] std::optional<Failure> fetch_streamed(const std::string& address, std::uint64_t limit,
                                                    const BodyReceiver& receive);

}  // namespace vornacle::update
