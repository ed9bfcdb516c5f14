/*
 * Binds an httplib server to a loopback port and runs it in the caller's thread object.
 */
#include "tools/fileserver/LoopbackServer.h"

#include <httplib.h>

namespace tools {

int RunOnLoopback(httplib::Server& server, int port, std::thread& thread) {
  // Either way of binding gives a value below 1 on failure.
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return 0;
  thread = std::thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  return bound;
}

void StopLoopback(httplib::Server& server, std::thread& thread) {
  server.stop();
  if (thread.joinable()) thread.join();
}

}  // namespace tools
