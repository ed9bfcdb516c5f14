#pragma once

#include "tools/fileserver/TestCertificates.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools {

// A loopback FTP server with explicit TLS required on the control and the data channel ("AUTH TLS",
// "PROT P"), one account, passive mode only, serving one folder: enough for the client's text uploads and
// downloads. It serves one session at a time on a thread of its own; every socket read has a time-out, so
// a stuck client never hangs a test.
class FtpsServer {
 public:
  FtpsServer(std::string root, TlsFiles tls, std::string user, std::string password);
  ~FtpsServer();
  FtpsServer(const FtpsServer&) = delete;
  FtpsServer& operator=(const FtpsServer&) = delete;

  // Listens on 127.0.0.1 on a free port. False (with an error log) when it cannot.
  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "ftp://127.0.0.1:PORT/".
  std::string BaseUrl() const;
  // The commands received so far, in order ("PASS" without its argument).
  std::vector<std::string> Commands() const;
  // Downloads send one byte every `ms` milliseconds (0: all at once), until done, stopped or refused.
  void SetTrickleMs(int ms) { trickleMs_ = ms; }

 private:
  struct Session;

  void Serve();
  void RunSession(int fd);
  void Record(const std::string& command);

  const std::string root_;
  const TlsFiles tls_;
  const std::string user_, password_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> trickleMs_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  void* ctx_ = nullptr;  // SSL_CTX*, kept out of the header
};

}  // namespace tools
