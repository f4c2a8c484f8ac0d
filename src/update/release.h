#pragma once
// What the self-update works with: the release on offer, the results of a check and an install, and
// the fixed facts about this copy of the program (its version, its site, the size limits).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace vornacle::update {

// The version of this copy, compared with the manifest's.
inline constexpr std::string_view RUNNING_VERSION = "0.2.0";

// The product's web site, named in the messages that send the user there for a manual download.
inline constexpr std::string_view SITE_HOST = "vornacle.app";
inline constexpr std::string_view SITE_ADDRESS = "https://vornacle.app";

// Size limits of the three downloads: the manifest and its signature are read whole into memory, the
// executable goes to its file as it arrives.
inline constexpr std::uint64_t MANIFEST_LIMIT = 1'048'576;
inline constexpr std::uint64_t SIGNATURE_LIMIT = 1'024;
inline constexpr std::uint64_t DOWNLOAD_LIMIT = 314'572'800;

// Time limits: the check's, for both of its downloads together, keeps "Checking…" from lasting
// minutes against a server that answers a byte at a time; the executable's fits its size limit on a
// slow line (300 MiB at about 175 KB/s).
inline constexpr std::chrono::seconds CHECK_TIME_LIMIT{30};
inline constexpr std::chrono::seconds DOWNLOAD_TIME_LIMIT{1800};

using Bytes = std::vector<std::uint8_t>;

// A failure the window shows as it is.
using Failure = platform::Failure;

// A newer version on offer, taken from a manifest whose signature verified.
struct Release {
  std::string version;  // the manifest's "version", unchanged
  std::string url;      // "windows" -> "url", unchanged
  std::string sha256;   // "windows" -> "sha256" with its ASCII letters lower-cased
  friend bool operator==(const Release&, const Release&) = default;
};

// No newer version, or a newer one without a usable Windows build.
struct NoUpdate {
  friend bool operator==(const NoUpdate&, const NoUpdate&) = default;
};

using CheckResult = std::variant<Release, NoUpdate, Failure>;

// Done when the update was installed, else the failure text.
using InstallOutcome = platform::Status;

}  // namespace vornacle::update
