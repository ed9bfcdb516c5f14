/*
 * Feeds a file block by block through the member context and buffer, so one object can serve only
 * one Digest call at a time.
 */
#include "bench/support/Md5ByHand.h"

#include <fcntl.h>
#include <unistd.h>

Md5ByHand::Md5ByHand() : ctx_(EVP_MD_CTX_new()) {}

Md5ByHand::~Md5ByHand() { EVP_MD_CTX_free(ctx_); }

std::string Md5ByHand::Digest(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr);
  ssize_t n;
  while ((n = ::read(fd, block_, sizeof block_)) > 0) EVP_DigestUpdate(ctx_, block_, static_cast<size_t>(n));
  ::close(fd);
  // A negative n is a read error; the half-fed context can stay, since the next call's init
  // restarts it.
  if (n < 0) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx_, digest, &length);
  static const char kHex[] = "0123456789abcdef";
  std::string hex(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  return hex;
}
