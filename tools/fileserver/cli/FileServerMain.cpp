// trivvets-fileserver: serves a folder laid out like the operator's file tree on 127.0.0.1, for the tests'
// peers and the README's run command.
#include "engine/core/Log.h"
#include "tools/fileserver/FileServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// The handler may interrupt main anywhere, so it does no more than set this flag.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

int Usage() {
  std::fputs(
      "usage: trivvets-fileserver --root DIR [--port N] [--https CERT_DIR] [--faults FILE] [--url-file FILE]\n"
      "  --root DIR         folder to serve\n"
      "  --port N           port on 127.0.0.1 (0, the default, picks a free one)\n"
      "  --https CERT_DIR   speak HTTPS with a test CA and certificate made in CERT_DIR (CERT_DIR/ca.pem)\n"
      "  --faults FILE      JSON object of faults by path ({\"/a.json\": {\"failFirst\": 2}})\n"
      "  --url-file FILE    write the base URL to FILE once listening\n",
      stderr);
  // Wrong arguments exit with 2, a failed setup with 1.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, certDir, faults, urlFile;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the following argument and moves `i` past it; null when the option is the last
    // argument.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    // An option without its value fails its own test and then every later one, so a trailing
    // `--port` ends in Usage just like an unknown option.
    if (arg == "--root" && (value = next())) root = value;
    else if (arg == "--port" && (value = next())) port = std::atoi(value);
    else if (arg == "--https" && (value = next())) certDir = value;
    else if (arg == "--faults" && (value = next())) faults = value;
    else if (arg == "--url-file" && (value = next())) urlFile = value;
    else return Usage();
  }
  if (root.empty()) return Usage();

  std::optional<tools::TlsFiles> tls;
  if (!certDir.empty()) {
    tools::TlsFiles files;
    if (!tools::MakeTestCertificates(certDir, files)) return 1;
    tls = files;
  }
  tools::FileServer server(root, tls);
  // The faults are loaded before the server listens, so they already hold for the first request.
  if (!faults.empty() && !server.LoadFaults(faults)) return 1;
  if (!server.Start(port)) return 1;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  engine::Log("[FileServer] serving {} at {}", root, server.BaseUrl());
  // Written after Start because a port of 0 becomes a real one only there. The temporary stream is
  // flushed and closed at the end of the statement, before the wait begins.
  if (!urlFile.empty()) std::ofstream(urlFile) << server.BaseUrl() << "\n";
  while (!g_stop) pause();
  server.Stop();
  return 0;
}
