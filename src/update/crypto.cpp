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
  Sha256 digest;
  digest.add(data.data(), data.size());
  return digest.finish_hex();
}

// A digest of data in memory cannot fail short of the library itself being broken, so every failure of
// the calls below ends the program.
struct Sha256::Context {
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> evp{EVP_MD_CTX_new()};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  if (!context_->evp || EVP_DigestInit_ex(context_->evp.get(), EVP_sha256(), nullptr) != 1) std::abort();
}

Sha256::~Sha256() = default;

void Sha256::add(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && EVP_DigestUpdate(context_->evp.get(), data, size) != 1) std::abort();
}

std::string Sha256::finish_hex() {
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->evp.get(), digest.data(), &length) != 1 || length != 32) std::abort();
  digest.resize(length);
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
