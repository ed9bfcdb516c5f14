#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Orrivane::Utilities {

// MD5 (RFC 1321) as a hash-algorithm object: feed blocks, then take the 16-byte digest. OpenSSL does the
// block work.
class MD5Managed {
 public:
  MD5Managed();
  ~MD5Managed();
  MD5Managed(const MD5Managed&) = delete;
  MD5Managed& operator=(const MD5Managed&) = delete;

  // Starts a new digest.
  void Initialize();
  void TransformBlock(const void* data, size_t size);
  // The digest of everything fed since Initialize; starts the next one. Empty when the library fails.
  std::vector<uint8_t> TransformFinalBlock();
  // The digest of `bytes` alone.
  std::vector<uint8_t> ComputeHash(std::string_view bytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Orrivane::Utilities
