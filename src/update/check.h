#pragma once
// The update check: the signed manifest, its version against this copy's, and the release on offer.
#include <chrono>
#include <string>
#include <string_view>

#include "update/release.h"

namespace vornacle::update {

// The address and the publisher's public key built into this copy (set at configure time with
// VORNACLE_UPDATE_URL_DEFAULT and VORNACLE_UPDATE_PUBLIC_KEY).
[[nodiscard]] std::string_view built_in_manifest_address();
[[nodiscard]] std::string_view built_in_public_key();

// VORNACLE_UPDATE_URL when it is set, valid Unicode and not empty (taken as it is, not trimmed),
// else the built-in address.
[[nodiscard]] std::string manifest_address();

// Downloads the manifest and its signature (the manifest address with ".sig" appended), verifies the
// signature against the built-in key and compares the manifest's version with this copy's. Blocks for
// both downloads, which must be over within CHECK_TIME_LIMIT together: job threads only. A check
// that runs out of time fails with "Couldn't check for updates ({})." and the words of a time limit,
// whichever download was under way.
[[nodiscard]] CheckResult check_for_update();

// The same check against another key, given as 64 hexadecimal digits, and with another time limit.
[[nodiscard]] CheckResult check_for_update(std::string_view public_key_hex,
                                           std::chrono::seconds time_limit = CHECK_TIME_LIMIT);

// The part of the check after the two downloads: the signature text is verified over the manifest's
// bytes exactly as served before anything of the manifest is read.
[[nodiscard]] CheckResult read_signed_manifest(const Bytes& manifest, const Bytes& signature_text,
                                               const Bytes& public_key);

}  // namespace vornacle::update
