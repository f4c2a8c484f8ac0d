/*
 * Signs test data with a throwaway Ed25519 key through OpenSSL, aborting the whole test program
 * when a key or signing call fails, so callers have no error to check.
 */
#include "support/signing_key.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "update/hex.h"

namespace vornacle::test {

SigningKey::SigningKey() {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  EVP_PKEY* key = nullptr;
  // `key` has to start as null: that makes EVP_PKEY_keygen allocate the key, which this object
  // then owns.
  if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
    std::abort();
  EVP_PKEY_CTX_free(context);
  key_ = key;
}

SigningKey::~SigningKey() {
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

std::string SigningKey::public_key_hex() const {
  update::Bytes raw(32);
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t length = raw.size();
  if (EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_), raw.data(), &length) != 1 || length != 32) {
    std::abort();
  }
  return update::encode_hex(raw);
}

update::Bytes SigningKey::sign(std::string_view message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  update::Bytes signature(64);
  std::size_t length = signature.size();
  // Ed25519 does its own hashing, so no digest is named and the message goes through the one-shot
  // call rather than in pieces.
  if (context == nullptr ||
      EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_)) != 1 ||
      EVP_DigestSign(context, signature.data(), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
      length != 64) {
    std::abort();
  }
  EVP_MD_CTX_free(context);
  return signature;
}

std::string SigningKey::sign_hex(std::string_view message) const {
  return update::encode_hex(sign(message));
}

update::Bytes bytes_of(std::string_view text) {
  return update::Bytes(text.begin(), text.end());
}

}  // namespace vornacle::test
