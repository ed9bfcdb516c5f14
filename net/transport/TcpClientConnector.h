#pragma once

#include "engine/core/Routine.h"

#include <array>
#include <cstdint>

class TcpClient;

// Drives one connect of a TcpClient: up to five attempts after waits of 0, 1, 2, 4 and 8 s, each given
// 2 s to complete, polled once per frame on NetworkHelper's clock.
class TcpClientConnector {
 public:
  static constexpr uint64_t kConnectTimeout = 2000;

  explicit TcpClientConnector(TcpClient& client) : _client(client) {}

  // The connect routine; run it to its end, then read Connected. It never fails otherwise.
  engine::Routine Connect();

  bool Connected = false;

 private:
  TcpClient& _client;
  uint64_t _last_time = 0;
  int _times_tryopen = 0;
  std::array<uint64_t, 5> _time_tryopen = {0, 1, 2, 4, 8};
};
