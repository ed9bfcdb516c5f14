#pragma once

#include <openssl/evp.h>

#include <string>

// The baseline of the digest benchmarks: a file's MD5 as one would write it by hand in the process: read(2)
// in 64 KiB blocks into one buffer, one OpenSSL context reused for every file, the digest as lower-case
// hex. "" when the file cannot be read.
class Md5ByHand {
 public:
  Md5ByHand();
  ~Md5ByHand();
  Md5ByHand(const Md5ByHand&) = delete;
  Md5ByHand& operator=(const Md5ByHand&) = delete;

  std::string Digest(const std::string& path);

 private:
  EVP_MD_CTX* ctx_;
  unsigned char block_[64 << 10];
};
