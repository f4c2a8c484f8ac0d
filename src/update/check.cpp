#include "update/check.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/environment.h"
#include "platform/text.h"
#include "update/crypto.h"
#include "update/fetch.h"
#include "update/hex.h"
#include "update/version.h"

namespace vornacle::update {

namespace {

constexpr std::string_view NOT_SIGNED = "The update information isn't signed by Vornacle, so it was ignored.";
constexpr std::string_view DAMAGED = "The update information is damaged.";

std::optional<Bytes> decode_signature(const Bytes& signature_text) {
  const std::string_view text(reinterpret_cast<const char*>(signature_text.data()), signature_text.size());
  // Bytes that are not UTF-8 would read as U+FFFD, which is never a hexadecimal digit.
  if (!platform::is_valid_utf8(text)) return std::nullopt;
  return decode_hex(platform::trim_white_space(text));
}

}  // namespace

std::string manifest_address() {
  if (auto from_environment = platform::environment_text("VORNACLE_UPDATE_URL");
      from_environment && !from_environment->empty()) {
    return *from_environment;
  }
  return std::string(built_in_manifest_address());
}

CheckResult read_signed_manifest(const Bytes& manifest, const Bytes& signature_text,
                                 const Bytes& public_key) {
  const auto signature = decode_signature(signature_text);
  if (!signature || !verify_ed25519(public_key, *signature, manifest)) {
    return Failure{std::string(NOT_SIGNED)};
  }

  // One JSON document with nothing but white space after it. The parser would pass over a byte-order
  // mark in front, which is not JSON, so that is refused first.
  static constexpr std::uint8_t BYTE_ORDER_MARK[] = {0xEF, 0xBB, 0xBF};
  if (manifest.size() >= 3 && std::equal(manifest.begin(), manifest.begin() + 3, BYTE_ORDER_MARK)) {
    return Failure{std::string(DAMAGED)};
  }
  const auto document = nlohmann::json::parse(manifest.begin(), manifest.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return Failure{std::string(DAMAGED)};
  const auto version = document.find("version");
  if (version == document.end() || !version->is_string()) return Failure{std::string(DAMAGED)};
  const auto& version_text = version->get_ref<const std::string&>();

  if (!is_newer(version_text, RUNNING_VERSION)) return NoUpdate{};

  // A newer version without a usable Windows build is no failure: there is simply nothing to install.
  const auto windows = document.find("windows");
  if (windows == document.end() || !windows->is_object()) return NoUpdate{};
  const auto url = windows->find("url");
  const auto sha256 = windows->find("sha256");
  if (url == windows->end() || sha256 == windows->end() || !url->is_string() || !sha256->is_string()) {
    return NoUpdate{};
  }
  return Release{version_text, url->get<std::string>(), platform::lower_ascii(sha256->get<std::string>())};
}

CheckResult check_for_update() {
  return check_for_update(built_in_public_key());
}

CheckResult check_for_update(std::string_view public_key_hex, std::chrono::seconds time_limit) {
  const std::string address = manifest_address();
  // One limit for both files: a server that hands out the manifest a byte at a time must not keep
  // "Checking…" on screen for the manifest's limit and then the signature's.
  const SharedTimeLimit shared = shared_time_limit(time_limit);
  const auto failed = [&](Failure failure) -> CheckResult {
    if (ran_out_of_time(shared)) return time_limit_failure(shared);
    return failure;
  };
  const FetchResult manifest = fetch(address, MANIFEST_LIMIT, shared);
  if (!manifest.ok()) return failed(manifest.failure());
  const FetchResult signature = fetch(address + ".sig", SIGNATURE_LIMIT, shared);
  if (!signature.ok()) return failed(signature.failure());
  // A key that does not decode verifies nothing, so every manifest then reads as unsigned.
  const Bytes public_key = decode_hex(public_key_hex).value_or(Bytes{});
  return read_signed_manifest(manifest.value(), signature.value(), public_key);
}

}  // namespace vornacle::update
