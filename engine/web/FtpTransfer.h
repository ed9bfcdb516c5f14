#pragma once

#include "engine/web/TransferLimits.h"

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

// What a transfer may take: its waits (in whole seconds, at least one; the control channel's exchanges move
// no data, so the low-speed limit holds for the data alone, and an answer to a command waits up to the longer
// of the connect time-out and the low-speed time) and the size of a download.
struct FtpLimits {
  TransferLimits transfer;
  uint64_t maxDownloadBytes = 1ull << 20;
};

// Blocking FTP transfers with explicit TLS required on both channels; the server's certificate chain and
// host name are verified. `caBundle` names a PEM file of the authorities to trust instead of the system's
// ("" the system's). A connect over the limit's time-out, a stall under its low-speed limit and a download
// over its size fail with an error text. Any thread; each call has a handle of its own.
FtpResult FtpUpload(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes,
                    const std::string& caBundle, const FtpLimits& limits = {});
FtpResult FtpDownload(const std::string& url, const FtpAccount& account, const std::string& caBundle,
                      const FtpLimits& limits = {});

// The URL without a user part, for logs.
std::string FtpUrlForLog(const std::string& url);

}  // namespace engine
