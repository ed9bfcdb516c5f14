#pragma once

#include <cstddef>
#include "engine/web/TransferLimits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Engine;
class WebRequest;

struct WebSettings {
  // A PEM file of certificate authorities trusted besides the system's (tests trust their own test CA).
  // Certificates are always verified; this only adds trust anchors.
  std::string extraCaBundle;
  // Upper bounds for a body when the request names no expected size: in memory, and written to a file.
  uint64_t maxMemoryBytes = 64ull << 20;
  uint64_t maxFileBytes = 2ull << 30;
  // The connect time-out and the low-speed limit of every request: a stall ends it as a network error.
  TransferLimits limits;
  // The frame's poll first waits up to this long for network activity while requests run: a run on a
  // manual clock steps its frames as fast as it can, and would otherwise race ahead of real transfers.
  int frameWaitMs = 0;
};

// Runs the engine's web requests on the main thread over one libcurl multi handle: no thread per request.
// The most recently constructed client that is still alive is the current one; requests start on it.
class WebClient {
 public:
  // Polls once per frame from the engine's frame-start hooks; `engine` must outlive the client.
  explicit WebClient(Engine& engine, WebSettings settings = {});
  // Without an engine the owner calls Poll itself (tools, benchmarks).
  explicit WebClient(WebSettings settings = {});
  // Requests still running end with the error "Web client closed".
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  static WebClient* Current();
  const WebSettings& Settings() const;

  // Moves the transfers on, finishes those that ended and fails those that stalled. With `waitMs` > 0 and
  // requests running it first waits up to that long for network activity.
  void Poll(int waitMs = 0);
  size_t RunningCount() const;

 private:
  friend class WebRequest;
  struct State;

  // False (the request is then failed by the caller) when the transfer cannot be added.
  bool Add(WebRequest& request);
  void Remove(WebRequest& request);
  // The extra trust anchors, added to each TLS context libcurl makes.
  void AddTrust(void* sslContext) const;

  std::unique_ptr<State> state_;
};

}  // namespace engine
