/*
 * Wraps an OpenSSL digest context as a reusable MD5 object. The `ok` flag carries a failure past
 * the blocks that follow, so callers need to check only the final digest for being empty.
 */
#include "publisher/MD5Managed.h"

#include <openssl/evp.h>

namespace Orrivane::Utilities {

struct MD5Managed::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool ok = false;
  ~State() { EVP_MD_CTX_free(context); }
};

MD5Managed::MD5Managed() : state_(std::make_unique<State>()) { Initialize(); }

MD5Managed::~MD5Managed() = default;

void MD5Managed::Initialize() {
  state_->ok = state_->context && EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) == 1;
}

void MD5Managed::TransformBlock(const void* data, size_t size) {
  if (state_->ok) state_->ok = EVP_DigestUpdate(state_->context, data, size) == 1;
}

std::vector<uint8_t> MD5Managed::TransformFinalBlock() {
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  bool ok = state_->ok && EVP_DigestFinal_ex(state_->context, digest.data(), &length) == 1;
  digest.resize(ok ? length : 0);
  // A finished context takes no more data until it is initialised again, so the next digest is
  // prepared here, also after a failure.
  Initialize();
  return digest;
}

std::vector<uint8_t> MD5Managed::ComputeHash(std::string_view bytes) {
  // Discards blocks fed earlier but not finished.
  Initialize();
  TransformBlock(bytes.data(), bytes.size());
  return TransformFinalBlock();
}

}  // namespace Orrivane::Utilities
