#pragma once
// The two cryptographic operations of the self-update, from the libcrypto API that OpenSSL and AWS-LC
// share.
#include <string>

#include "update/release.h"

namespace vornacle::update {

// The SHA-256 digest as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256_hex(const Bytes& data);

// Ed25519 (RFC 8032) verification of `signature` over `message`. False for a key of another length
// than 32 bytes or a signature of another length than 64 bytes.
[[nodiscard]] bool verify_ed25519(const Bytes& public_key, const Bytes& signature, const Bytes& message);

}  // namespace vornacle::update
