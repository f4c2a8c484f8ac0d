#pragma once
// An Ed25519 key pair made for one test, to sign the test's own manifests.
#include <string>
#include <string_view>

#include "update/release.h"

namespace vornacle::test {

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The public key as 64 lower-case hexadecimal digits.
  [[nodiscard]] std::string public_key_hex() const;
  // The 64-byte signature over `message`.
  [[nodiscard]] update::Bytes sign(std::string_view message) const;
  // The same as 128 lower-case hexadecimal digits.
  [[nodiscard]] std::string sign_hex(std::string_view message) const;

 private:
  void* key_ = nullptr;  // EVP_PKEY, kept out of the header
};

[[nodiscard]] update::Bytes bytes_of(std::string_view text);

}  // namespace vornacle::test
