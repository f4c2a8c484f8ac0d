#pragma once
// The two cryptographic operations of the self-update, from the libcrypto API that OpenSSL and AWS-LC
// share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "update/release.h"

namespace vornacle::update {

// The SHA-256 digest as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256_hex(const Bytes& data);

// A SHA-256 digest fed piece by piece, for data that is never held whole (a download written to a
// file as it arrives). The digest of the pieces equals sha256_hex of their concatenation.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(const std::uint8_t* data, std::size_t size);
  // The digest of everything added, as 64 lower-case hexadecimal digits. Ends the digest: call once.
  [[nodiscard]] std::string finish_hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// Ed25519 (RFC 8032) verification of `signature` over `message`. False for a key of another length
// than 32 bytes or a signature of another length than 64 bytes.
[[nodiscard]] bool verify_ed25519(const Bytes& public_key, const Bytes& signature, const Bytes& message);

}  // namespace vornacle::update
