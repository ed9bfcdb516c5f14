#pragma once

#include <thread>

namespace httplib {
class Server;
}

namespace tools {

// Runs `server` on 127.0.0.1:`port` (0 picks a free port) in `thread`. Returns the port, or 0 when it
// cannot listen; returns only once the accept loop runs, since a stop before it would be missed.
int RunOnLoopback(httplib::Server& server, int port, std::thread& thread);
// Stops the server and waits for its thread.
void StopLoopback(httplib::Server& server, std::thread& thread);

}  // namespace tools
