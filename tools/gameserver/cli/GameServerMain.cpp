/*
 * Turns the command line into server options, attaches the login service, and sleeps in short
 * steps until a signal sets a flag, then stops the server.
 */
#include "engine/core/Log.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LoginService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The signal handler may interrupt at any point, so it only sets a flag of the type the standard
// allows for this.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: trivvets-gameserver [--port N] [--bind 127.0.0.1|::1] [--address-file FILE]\n"
               "  answers the login flow with the sample account (sample/sample) and channel-SDK logins, both\n"
               "  with the sample role; --address-file writes\n"
               "  host:port to FILE once listening\n");
  return 2;
}

}  // namespace

// Runs the loopback login and game server until interrupted.
int main(int argc, char** argv) {
  GameServer::Options options;
  std::string addressFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option given last without its value fails the i + 1 test and ends in Usage().
    if (arg == "--port" && i + 1 < argc) {
      // Text that is not a number gives 0, which picks a free port.
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--bind" && i + 1 < argc) {
      options.bindAddress = argv[++i];
    } else if (arg == "--address-file" && i + 1 < argc) {
      addressFile = argv[++i];
    } else {
      return Usage();
    }
  }
  GameServer server(options);
  LoginService::Options loginOptions;
  // Channel-SDK logins (the desktop SDK stand-in's user) play the sample role too.
  loginOptions.roles["sdk_user"] = loginOptions.roles["sample"];
  // Attached before Start() so the first client finds its handlers, and declared after server so
  // it is destroyed first.
  LoginService login(server, loginOptions);
  if (!server.Start()) return 1;
  engine::Log("[GameServer] listening on {}", server.Address());
  // Written after Start(), when the real port is known; the temporary stream closes at the end of
  // the statement, so the file is complete.
  if (!addressFile.empty()) std::ofstream(addressFile) << server.Address() << "\n";
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server.Stop();
  return 0;
}
