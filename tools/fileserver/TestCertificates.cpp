/*
 * Makes a test certificate authority and a server certificate by running the openssl tool three
 * times. The first run makes the self-signed authority, the second a server key and its signing
 * request, the third signs that request. Each later run reads files an earlier one left in the
 * directory, so their order matters and the first failure ends the chain.
 */
#include "tools/fileserver/TestCertificates.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <vector>

extern char** environ;

namespace tools {

namespace {

// Runs a program with an argument list (no shell), its output discarded. True when it exits with 0.
bool Run(std::vector<std::string> args) {
  // The pointers lead into `args`, which is taken by value so that the strings are writable and
  // outlive the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A program ended by a signal counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool MakeTestCertificates(const std::string& dir, TlsFiles& out) {
  if (!engine::Files::CreateDirectories(dir)) {
    engine::LogError("[FileServer] cannot create {}", dir);
    return false;
  }
  const std::string caKey = dir + "/ca.key", caCert = dir + "/ca.pem";
  const std::string key = dir + "/server.key", csr = dir + "/server.csr", cert = dir + "/server.pem";
  const std::string ext = dir + "/server.ext";
  // The signing step takes the extensions from this file, because `openssl x509 -req` does not
  // copy them from the request by default.
  if (!engine::Files::WriteText(ext,
                                "basicConstraints=critical,CA:FALSE\n"
                                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                "extendedKeyUsage=serverAuth\n"
                                "subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"))
    return false;
  // `-nodes` leaves the keys without a passphrase, so openssl does not prompt for one.
  const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  auto with = [&ec](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), ec.begin(), ec.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  bool ok = Run(with({"openssl", "req", "-x509"},
                     {"-keyout", caKey, "-out", caCert, "-days", "2", "-subj", "/CN=Trivvets Test CA", "-addext",
                      "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})) &&
            Run(with({"openssl", "req"}, {"-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"})) &&
            Run({"openssl", "x509", "-req", "-in", csr, "-CA", caCert, "-CAkey", caKey, "-CAcreateserial", "-out", cert,
                 "-days", "2", "-extfile", ext});
  if (!ok) {
    engine::LogError("[FileServer] openssl could not make the test certificates in {}", dir);
    return false;
  }
  // `out` is written only on success; a failed call leaves it as it was.
  out = TlsFiles{caCert, cert, key};
  return true;
}

}  // namespace tools
