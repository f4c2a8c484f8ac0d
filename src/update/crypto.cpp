#include "update/crypto.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

#include "update/hex.h"

namespace vornacle::update {

namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string sha256_hex(const Bytes& data) {
  Bytes digest(32);
  unsigned int length = 0;
  // The digest of data in memory cannot fail short of the library itself being broken.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    std::abort();
  }
  return encode_hex(digest);
}

bool verify_ed25519(const Bytes& public_key, const Bytes& signature, const Bytes& message) {
  if (public_key.size() != 32 || signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  if (!context) return false;
  // Ed25519 signs the message itself, not a digest of it, so no digest is named here.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

}  // namespace vornacle::update
