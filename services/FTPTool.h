#pragma once

#include "engine/web/FtpTransfer.h"

#include <string>

// Text to and from an FTP server over explicit TLS with the service account. Reports no transfer result:
// every network, protocol or certificate error is logged. The account is a client-configuration setting
// (placeholders by default) and is never logged; logged addresses lose their user part.
class FTPTool {
 public:
  // Replaces the account when either value differs; an upload in flight keeps the one it started with.
  static void SetUsrPwd(const std::string& user, const std::string& pwd);
  // Returns at once; the upload waits in a queue for the one upload worker, a thread that touches only the
  // queued uploads and the log, and runs them in the order they were asked for. Throws
  // std::invalid_argument for a URL that is no "ftp://" URL.
  static void UploadStr(const std::string& url, const std::string& content);
  static void UploadAsync(const std::string& url, std::vector<uint8_t> bytes);
  // Blocks until the download ends and logs its text. Throws std::invalid_argument as UploadStr.
  static void Download(const std::string& url);
  // Waits until every upload asked for so far has ended.
  static void WaitForUploads();
  // Extra trusted authorities (a PEM file) in place of the system's; "" the system's.
  static void SetCaBundle(std::string path);
  // The waits and the download size every later transfer may take (tests set small ones).
  static void SetLimits(const engine::FtpLimits& limits);

  static constexpr const char* kDefaultUser = "ftp_user";
  static constexpr const char* kDefaultPassword = "ftp_password";
};
