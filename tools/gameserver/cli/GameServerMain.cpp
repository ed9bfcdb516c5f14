#include "engine/core/Log.h"
#include "tools/gameserver/GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fprintf(stderr, "usage: trivvets-gameserver [--port N] [--bind 127.0.0.1|::1]\n");
  return 2;
}

}  // namespace

// Runs the loopback login and game server until interrupted.
int main(int argc, char** argv) {
  GameServer::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--bind" && i + 1 < argc) {
      options.bindAddress = argv[++i];
    } else {
      return Usage();
    }
  }
  GameServer server(options);
  if (!server.Start()) return 1;
  engine::Log("[GameServer] listening on {}", server.Address());
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server.Stop();
  return 0;
}
