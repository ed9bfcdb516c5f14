#pragma once

#include <string>

namespace tools {

// Certificate files of a TLS server.
struct TlsFiles {
  std::string caCert;      // the authority a client must trust
  std::string serverCert;  // issued for 127.0.0.1, ::1 and localhost
  std::string serverKey;
};

// Makes a throw-away certificate authority and a server certificate signed by it in `dir` with the openssl
// tool. The keys exist only there. False (with an error log) when openssl fails.
bool MakeTestCertificates(const std::string& dir, TlsFiles& out);

}  // namespace tools
