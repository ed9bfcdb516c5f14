#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FtpAccount {
  std::string user, password;
};

// What a transfer gives: the bytes fetched, or the error text.
struct FtpResult {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string error;
};

// Blocking FTP transfers with explicit TLS required on both channels; the server's certificate chain and
// host name are verified. `caBundle` names a PEM file of the authorities to trust instead of the system's
// ("" the system's). Any thread; each call has a handle of its own.
FtpResult FtpUpload(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes,
                    const std::string& caBundle);
FtpResult FtpDownload(const std::string& url, const FtpAccount& account, const std::string& caBundle);

// The URL without a user part, for logs.
std::string FtpUrlForLog(const std::string& url);

}  // namespace engine
