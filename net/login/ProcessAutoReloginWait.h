#pragma once

#include "engine/core/Routine.h"

#include <memory>

// Waits for the connection's disconnect event, then starts the login manager's re-login; closing it
// first means no re-login follows.
class ProcessAutoReloginWait : public std::enable_shared_from_this<ProcessAutoReloginWait> {
 public:
  engine::Routine Start();
  void Close() { _canceled = true; }
  void OnDisconnect() { _closed = true; }

 private:
  bool _canceled = false;
  bool _closed = false;
};

// Sends every packet the server had not acknowledged again, after a re-verification; ends at once.
class ProcessDataRetrans : public std::enable_shared_from_this<ProcessDataRetrans> {
 public:
  engine::Routine Start();
  bool Success = false;
};
